#pragma once

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace TestSupport {

// Answers the modal dialogs that the code under test shows, as a user would: a timer polls from inside the
// dialog's own modal loop, and the first time a modal widget is active (QApplication::activeModalWidget) and
// visible, the driver's action runs on it. The test never sleeps; the dialog's exec returns once the action
// closed it. Each dialog shown while the driver lives is answered, so a test that expects several dialogs keeps
// one driver.
//
// Needs a QApplication (the offscreen platform serves). Threads: the GUI thread only.
//
// A modal dialog that the test does not expect would block until the test times out; an UnexpectedDialogGuard
// (below) turns it into a test failure.
class ModalDialogDriver
{
public:
    using Action = std::function<void(QWidget&)>;

    explicit ModalDialogDriver(Action action);
    ~ModalDialogDriver();

    ModalDialogDriver(const ModalDialogDriver&) = delete;
    ModalDialogDriver& operator=(const ModalDialogDriver&) = delete;

    // How many times the action ran.
    int shownCount() const { return m_shown; }
    // Whether any driver exists now.
    static bool isAnyAlive();

    // Clicks the button with this text (of a message box, or of the button boxes of another dialog); a dialog
    // without it is rejected, so that a wrong expectation fails instead of hanging.
    static Action clickButton(const QString& text);
    // Clicks the first button with this role (QDialogButtonBox's roles equal QMessageBox's); rejects otherwise.
    static Action clickRole(QDialogButtonBox::ButtonRole role);
    static Action clickRole(QMessageBox::ButtonRole role)
    {
        return clickRole(static_cast<QDialogButtonBox::ButtonRole>(role));
    }
    // Presses Escape on the dialog.
    static Action pressEscape();

    // An action for one widget class; another widget is rejected.
    template <class Widget> static Action on(std::function<void(Widget&)> action)
    {
        return [action](QWidget& widget) {
            if (auto* typed = qobject_cast<Widget*>(&widget))
                action(*typed);
            else
                reject(widget);
        };
    }

    // Closes a dialog as Escape would: QDialog::reject, or close for another widget.
    static void reject(QWidget& widget);

private:
    void poll();

    Action m_action;
    QTimer m_timer;
    int m_shown = 0;
};

// While a guard exists, a modal dialog shown when no ModalDialogDriver exists fails the running test (with the
// dialog's class, title and text) and is rejected, instead of blocking until the test times out. A test program
// keeps one for its whole run (in main, after the QApplication). Threads: the GUI thread only.
class UnexpectedDialogGuard
{
public:
    UnexpectedDialogGuard();
    ~UnexpectedDialogGuard();

    UnexpectedDialogGuard(const UnexpectedDialogGuard&) = delete;
    UnexpectedDialogGuard& operator=(const UnexpectedDialogGuard&) = delete;

    // How many dialogs it rejected.
    int rejectedCount() const { return m_rejected; }

private:
    void poll();

    QTimer m_timer;
    int m_rejected = 0;
};

} // namespace TestSupport

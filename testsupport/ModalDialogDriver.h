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

private:
    static void reject(QWidget& widget);
    void poll();

    Action m_action;
    QTimer m_timer;
    int m_shown = 0;
};

} // namespace TestSupport

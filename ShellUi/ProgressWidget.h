#pragma once

#include "ShellUiExport.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class MainWindow;
}

namespace UiCommons::internal {
class HeldKeys;
}

namespace ShellUi {

// The content of the progress page: title, details, bar and Cancel button of a long document operation. The four
// controls belong to the main window's form, which the window hands over once it is set up; their getters and
// properties are valid from then on. Only a deliberate stroke cancels: Escape, Return, Enter or Space pressed on the
// widget (or on Cancel, whose own keys it takes) and released there clicks Cancel, which does nothing while it is
// disabled. A release whose press went elsewhere (to a message box's button, to a menu it closed) does nothing, and
// so does any press that repeats a key held down, whether Qt flags it so or not: of a key already down when the page
// came up, or pressed on a dialog or a menu before it (UiCommons::internal::HeldKeys tells them apart). A press made
// here and held still cancels once, at its release or at the release of a first repeat that Qt does not flag. A press
// is forgotten when the keyboard focus moves, inside the page too. Every key release is taken here, so none reaches the
// window behind the page. Threads: GUI thread; the widget watches the application's key events from construction on.
class SHELLUI_EXPORT ProgressWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QWidget* label READ getLabelProperty)
    Q_PROPERTY(QWidget* details_label READ getDetailsLabelProperty)
    Q_PROPERTY(QWidget* progress_bar READ getProgressBarProperty)
    Q_PROPERTY(QWidget* cancel_button READ getCancelButtonProperty)

public:
    explicit ProgressWidget(QWidget* parent = nullptr);
    ~ProgressWidget() override;

    // Not owned; the form lives as long as the window that owns this widget.
    void initialize(Ui::MainWindow* form);

    QLabel* getProgressLabel() const;
    QLabel* getProgressDetailsLabel() const;
    QProgressBar* getProgressBar() const;
    QPushButton* getCancelButton() const;

    QWidget* getLabelProperty() const;
    QWidget* getDetailsLabelProperty() const;
    QWidget* getProgressBarProperty() const;
    QWidget* getCancelButtonProperty() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::MainWindow* m_form = nullptr;
    // Cancel, whose key events this widget filters; only compared, never followed: the window deletes the form, and
    // then the button, before this widget, and the button's last events still pass the filter.
    const QObject* m_filteredButton = nullptr;
    // The application's watcher of the key events, which the message boxes share.
    UiCommons::internal::HeldKeys* m_heldKeys = nullptr;
    // The cancelling key whose press this widget received and whose release is still to come, or 0.
    int m_pressedKey = 0;
};

} // namespace ShellUi

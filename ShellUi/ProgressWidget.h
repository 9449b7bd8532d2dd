#pragma once

#include "ShellUiExport.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class MainWindow;
}

namespace ShellUi {

// The content of the progress page: title, details, bar and Cancel button of a long document operation. The four
// controls belong to the main window's form, which the window hands over once it is set up; their getters and
// properties are valid from then on. Escape, Return, Enter or Space pressed and released on the widget clicks Cancel
// (which does nothing while it is disabled); a release whose press went elsewhere (to a message box's button, to a
// menu it closed) does nothing. Threads: GUI thread.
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

private:
    Ui::MainWindow* m_form = nullptr;
    // The cancelling key whose press this widget received and whose release is still to come, or 0.
    int m_pressedKey = 0;
};

} // namespace ShellUi

#include "ShellUi/ProgressWidget.h"

#include "ui_MainWindow.h"

#include <QKeyEvent>

namespace {

bool isCancellingKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

namespace ShellUi {

ProgressWidget::ProgressWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

ProgressWidget::~ProgressWidget() = default;

void ProgressWidget::initialize(Ui::MainWindow* form)
{
    m_form = form;
}

QLabel* ProgressWidget::getProgressLabel() const
{
    return m_form->progress_label;
}

QLabel* ProgressWidget::getProgressDetailsLabel() const
{
    return m_form->progress_details_label;
}

QProgressBar* ProgressWidget::getProgressBar() const
{
    return m_form->progress_bar;
}

QPushButton* ProgressWidget::getCancelButton() const
{
    return m_form->progress_cancel_button;
}

QWidget* ProgressWidget::getLabelProperty() const
{
    return getProgressLabel();
}

QWidget* ProgressWidget::getDetailsLabelProperty() const
{
    return getProgressDetailsLabel();
}

QWidget* ProgressWidget::getProgressBarProperty() const
{
    return getProgressBar();
}

QWidget* ProgressWidget::getCancelButtonProperty() const
{
    return getCancelButton();
}

void ProgressWidget::keyPressEvent(QKeyEvent* event)
{
    if (!isCancellingKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat())
        m_pressedKey = event->key();
}

void ProgressWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Every release is taken here, so none reaches the window behind the page.
    event->accept();
    if (event->isAutoRepeat() || event->key() != m_pressedKey)
        return;
    m_pressedKey = 0;
    if (m_form)
        m_form->progress_cancel_button->click();
}

void ProgressWidget::focusOutEvent(QFocusEvent* event)
{
    // A key pressed here and released after a message box or a menu took the keys was meant for neither.
    m_pressedKey = 0;
    QWidget::focusOutEvent(event);
}

} // namespace ShellUi

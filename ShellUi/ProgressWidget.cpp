#include "ShellUi/ProgressWidget.h"

#include "ui_MainWindow.h"

#include <QKeyEvent>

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

void ProgressWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Every release is taken here, so none reaches the window behind the page.
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_form)
            m_form->progress_cancel_button->click();
        break;
    default:
        break;
    }
}

} // namespace ShellUi

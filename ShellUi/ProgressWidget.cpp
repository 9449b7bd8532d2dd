#include "ShellUi/ProgressWidget.h"

#include "ui_MainWindow.h"

#include "UiCommons/internal/HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool isCancellingKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

namespace ShellUi {

ProgressWidget::ProgressWidget(QWidget* parent)
    : QWidget(parent), m_heldKeys(&UiCommons::internal::HeldKeys::application())
{
    setAttribute(Qt::WA_StyledBackground, true);
    // The release of a key pressed before the focus moved, even from Cancel to the page, is meant for neither.
    connect(qApp, &QApplication::focusChanged, this, [this] { m_pressedKey = 0; });
}

ProgressWidget::~ProgressWidget() = default;

void ProgressWidget::initialize(Ui::MainWindow* form)
{
    m_form = form;
    m_form->progress_cancel_button->installEventFilter(this);
    m_filteredButton = m_form->progress_cancel_button;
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
    if (!m_heldKeys->isRepeat(*event))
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

bool ProgressWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Cancel would click itself on a Space that Qt does not flag as a repeat; its keys go on to this widget unseen, as
    // keys a widget ignores do.
    if (watched == m_filteredButton && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ShellUi

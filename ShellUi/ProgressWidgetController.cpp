#include "ShellUi/ProgressWidgetController.h"

#include "ShellUi/ProgressWidget.h"

#include "Core/Progress.h"
#include "Logger/Log.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace ShellUi {

ProgressWidgetController::ProgressWidgetController(ProgressWidget* widget, std::shared_ptr<Core::Progress> progress,
                                                   const QString& title, QObject* parent)
    : QObject(parent), m_widget(widget), m_progress(std::move(progress))
{
    if (!m_widget)
        LOGGER_FATAL_ABORT("ProgressWidgetController", "progress widget cannot be null.");
    if (!m_progress)
        LOGGER_FATAL_ABORT("ProgressWidgetController", "progress cannot be null.");

    // Queued always: statuses of a background worker must not touch the bar from its thread, and a status
    // reported on this thread is handled after the call that made it.
    connect(m_progress.get(), &Core::Progress::statusChanged, this, &ProgressWidgetController::onProgressStatusChanged,
            Qt::QueuedConnection);
    connect(m_progress.get(), &Core::Progress::descriptionChanged, this,
            &ProgressWidgetController::onProgressDescriptionChanged);
    connect(m_progress.get(), &Core::Progress::canceledFlagChanged, this,
            &ProgressWidgetController::onProgressCanceledFlagChanged);
    connect(m_widget->getCancelButton(), &QPushButton::clicked, this, &ProgressWidgetController::onCancelButtonClicked);

    resetUi();
    if (m_progress->isCancelable() && !m_progress->isCanceled())
        m_widget->getCancelButton()->setEnabled(true);
    setupProgressRange(true);
    m_widget->getProgressLabel()->setText(title);
}

ProgressWidgetController::~ProgressWidgetController()
{
    resetUi();
}

void ProgressWidgetController::setProgressLabel(const QString& text)
{
    m_widget->getProgressLabel()->setText(text);
}

void ProgressWidgetController::setupProgressRange(bool resetListenerRange)
{
    if (resetListenerRange)
        m_progress->setListenerRange(1);
    QProgressBar* bar = m_widget->getProgressBar();
    const int width = bar->width();
    bar->setRange(0, width);
    m_progress->setListenerRange(width);
}

std::shared_ptr<Core::Progress> ProgressWidgetController::getProgress() const
{
    return m_progress;
}

void ProgressWidgetController::onProgressStatusChanged(int status)
{
    QProgressBar* bar = m_widget->getProgressBar();
    if (status < 0) {
        bar->setRange(0, 0);
    } else if (bar->minimum() == bar->maximum()) {
        const int width = bar->width();
        bar->setRange(0, width);
        m_progress->setListenerRange(width);
    }
    bar->setValue(status);
}

void ProgressWidgetController::onProgressDescriptionChanged(const QString& text)
{
    m_widget->getProgressDetailsLabel()->setText(text);
}

void ProgressWidgetController::onProgressCanceledFlagChanged(bool canceled)
{
    m_widget->getCancelButton()->setEnabled(!canceled);
}

void ProgressWidgetController::onCancelButtonClicked()
{
    LOGGER_INFO("ProgressWidgetController", "cancelling...");
    m_progress->setCanceled(true);
}

void ProgressWidgetController::resetUi()
{
    // The bar's reset repaints at once, and a sequence that ends switches the page away right after: the empty box
    // would stay on the screen until the next page has painted (the document page's first view frames take long).
    // Without updates the reset shows from the event loop, on the page that is shown then.
    const bool updates = m_widget->updatesEnabled();
    m_widget->setUpdatesEnabled(false);
    m_widget->getProgressLabel()->clear();
    m_widget->getProgressDetailsLabel()->clear();
    m_widget->getProgressBar()->reset();
    m_widget->getCancelButton()->setEnabled(false);
    m_widget->setUpdatesEnabled(updates);
}

} // namespace ShellUi

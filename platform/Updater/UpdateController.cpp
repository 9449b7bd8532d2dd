/*
 * Keeps the update page, the callbacks and the user's data for later calls, and answers a check at
 * once without using them.
 */
#include "Updater/UpdateController.h"

#include "Updater/UpdateWidget.h"

#include "Logger/Log.h"

namespace Updater {

UpdateController::UpdateController(QObject* parent) : QObject(parent) {}

UpdateController::~UpdateController() = default;

void UpdateController::setUpdateWidget(UpdateWidget* widget)
{
    m_widget = widget;
}

UpdateWidget* UpdateController::getUpdateWidget() const
{
    return m_widget;
}

void UpdateController::setUiCallbacks(const UiCallback& show, const UiCallback& hide)
{
    m_show = show;
    m_hide = hide;
}

void UpdateController::resetUi()
{
    // The user id and token stay: they belong to the session, not to the window.
    m_widget = nullptr;
    m_show = nullptr;
    m_hide = nullptr;
}

QString UpdateController::getUserId() const
{
    return m_userId;
}

void UpdateController::setUser(const QString& userId, const QString& accessToken)
{
    m_userId = userId;
    m_accessToken = accessToken;
}

void UpdateController::checkForUpdates(Core::FinishedFunction finished)
{
    LOGGER_INFO("UpdateController", "no update service in this build, nothing to check.");
    // An empty function is allowed. Otherwise it runs before checkForUpdates returns, so callers
    // must be ready for that.
    if (finished)
        finished(true);
}

void UpdateController::cancelInteraction() {}

} // namespace Updater

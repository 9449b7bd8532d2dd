#pragma once

#include "UpdaterExport.h"

#include "Core/FinishedFunction.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace Updater {

class UpdateWidget;

// Checks for a newer version of the application for the signed-in user and, when one is offered, shows it on the
// update page through the shell's callbacks. Published by the updater module under "Updater::UpdateController".
//
// This build has no update service: checkForUpdates reports true at once, the callbacks are never called and
// quitRequired is never emitted. The user and token are kept only in memory. Threads: GUI thread.
class UPDATER_EXPORT UpdateController : public QObject
{
    Q_OBJECT

public:
    using UiCallback = std::function<void()>;

    explicit UpdateController(QObject* parent = nullptr);
    ~UpdateController() override;

    // Not owned; may be null.
    void setUpdateWidget(UpdateWidget* widget);
    UpdateWidget* getUpdateWidget() const;
    // The first shows the update page, the second leaves it.
    void setUiCallbacks(const UiCallback& show, const UiCallback& hide);
    // Forgets the widget and the callbacks, so that nothing of a destroyed window is called.
    void resetUi();

    QString getUserId() const;
    // Both empty to clear.
    void setUser(const QString& userId, const QString& accessToken);

    // Calls finished once, when the check and any interaction it started are over.
    void checkForUpdates(Core::FinishedFunction finished);
    // Ends an interaction with the user that a check started; none can be running here.
    void cancelInteraction();

signals:
    // An installed update needs the application to quit.
    void quitRequired();

private:
    QPointer<UpdateWidget> m_widget;
    UiCallback m_show;
    UiCallback m_hide;
    QString m_userId;
    QString m_accessToken;
};

} // namespace Updater

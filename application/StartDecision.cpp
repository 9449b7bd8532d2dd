#include "StartDecision.h"

#include "Logger/Log.h"

#include <QCoreApplication>

namespace EditorApp {

std::optional<int> exitCodeForInstanceResult(int result)
{
    switch (result) {
    case 0:
        return std::nullopt;
    case 1:
        return 0;
    case 2:
        return -2;
    default:
        LOGGER_ERROR("main", "unexpected result from single instance controller start function!");
        return -3;
    }
}

QString instanceFailureText(Core::SingleInstanceController::Failure failure, const QString& applicationName)
{
    using Failure = Core::SingleInstanceController::Failure;
    switch (failure) {
    case Failure::None:
        break;
    case Failure::NoChannel:
        return QCoreApplication::translate(
                   "EditorApp",
                   "%1 cannot start: it found no folder of your own for the channel through which a running %1 "
                   "takes the requests of a second start (it tried the runtime folder, the temporary folder and your "
                   "cache folder).\n\nCheck that the temporary folder exists and that your cache folder can be "
                   "written to, then start %1 again.")
            .arg(applicationName);
    case Failure::NoAnswer:
        return QCoreApplication::translate("EditorApp",
                                           "The running %1 did not answer, so this request was not handed to it."
                                           "\n\nIt may be busy: wait a moment and try again. If it does not "
                                           "respond at all, close it and start %1 again.")
            .arg(applicationName);
    case Failure::ArgumentsTooLong:
        return QCoreApplication::translate("EditorApp", "The arguments are too long to hand to the running %1.")
            .arg(applicationName);
    }
    return QString();
}

QString folderFailureText(const QString& reason, const QString& applicationName)
{
    return QCoreApplication::translate("EditorApp", "%1 cannot start: it cannot keep its files in a folder of its "
                                                    "own. %2\n\nCheck that folder, then start %1 again.")
        .arg(applicationName, reason);
}

} // namespace EditorApp

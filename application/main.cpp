#include "StartDecision.h"

#include "Core/CrashHandler.h"
#include "Core/FileNameCodec.h"
#include "Core/FlavourLoader.h"
#include "Core/LoggerSettings.h"
#include "Core/PathProvider.h"
#include "Core/ProcessArguments.h"
#include "Core/Settings.h"
#include "Core/SingleInstanceController.h"
#include "Core/Translations.h"
#include "Logger/Log.h"
#include "Logger/Logger.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <ios>
#include <iostream>
#include <memory>
#include <optional>

namespace {

const QString application_name = QStringLiteral("VANTOREL Editor");
// Names the user's settings, data and cache folders: change it and users lose theirs.
const QString organisation_name = QStringLiteral("Vantorel");
const QString application_version = QStringLiteral("2.2.0.115");

const int crash_handler_exit_mode = 2;
const QString log_directory_name = QStringLiteral("Logs");
const QString default_log_level = QStringLiteral("INFO");
const int default_log_life_days = 2;
const int crash_dump_life_days = 7;

// A start that ends before any window of the program exists says why, on the terminal and on the screen, in the
// user's language. Its button says "Ok" as the program's other messages do: Qt's own OK is in no catalogue.
void tellStartFailure(const QString& text)
{
    if (text.isEmpty())
        return;
    std::cerr << text.toLocal8Bit().constData() << std::endl;
    QMessageBox box(QMessageBox::Critical,
                    QCoreApplication::translate("EditorApp", "%1 cannot start").arg(application_name), text);
    // It names folders and files: shown as they are, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(box.addButton(QCoreApplication::translate("EditorApp", "Ok"), QMessageBox::AcceptRole));
    box.setEscapeButton(box.defaultButton());
    box.exec();
}

using Refusals = QList<Core::PathProvider::Refusal>;

// Checks (makes and narrows) one of the program's own folders: why it cannot be used, if it cannot.
std::optional<Core::PathProvider::Refusal> refusalOf(const QString& folder)
{
    Core::PathProvider::Refusal refusal;
    if (Core::PathProvider::makePrivateDirectory(folder, Core::PathProvider::Narrowing::FoldersOnly, &refusal))
        return std::nullopt;
    return refusal;
}

// Adds the refusals whose folder is not named yet: two of the folders may lie below one refused folder.
void addRefusals(Refusals& io_refusals, const Refusals& added)
{
    for (const Core::PathProvider::Refusal& refusal : added) {
        if (std::none_of(io_refusals.cbegin(), io_refusals.cend(),
                         [&refusal](const auto& known) { return known.folder == refusal.folder; }))
            io_refusals.append(refusal);
    }
}

// The folder of the settings, which hold the chosen language.
QString settingsFolder()
{
    return QFileInfo(Core::Settings::getInstance().getFilePath()).absolutePath();
}

// The program keeps its settings and its cache (orders, implant library, usage trace) in folders of its own: one
// that another user planted, or a link, would take them. Those that cannot be used, logged.
Refusals ownFoldersRefusals()
{
    Refusals refusals;
    for (const QString& folder : {settingsFolder(), Core::PathProvider::getCacheDirectoryPath()}) {
        if (const std::optional<Core::PathProvider::Refusal> refusal = refusalOf(folder)) {
            LOGGER_ERROR("main", "cannot keep the program's data in " << folder << ": " << refusal->describe() << '.');
            addRefusals(refusals, {*refusal});
        }
    }
    return refusals;
}

// The user's language. Settings whose folder is refused are not read: the system's language then, for this run only
// (such settings keep what is set in memory).
void installLanguage()
{
    Core::Translations& translations = Core::Translations::getInstance();
    if (refusalOf(settingsFolder()))
        translations.setAutoDetectedTranslation();
    translations.install();
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else: a password on the command line leaves the memory that every local user can read before
    // any library is loaded, any flavour starts or any box is shown. Qt works on a copy.
    char** arguments = Core::ProcessArguments::takeOver(argc, argv);
    // Before any path or argument is read: a file name that is not valid UTF-8 must reach the file system unchanged.
    Core::FileNameCodec::installForLocale();
    // The names choose the program's folders, the crash dumps' among them: set before the application exists, whose
    // making is the first thing that can fail (no display).
    QCoreApplication::setApplicationName(application_name);
    QCoreApplication::setOrganizationName(organisation_name);
    // Next, so that a crash anywhere in start-up leaves a dump.
    const bool crashHandlerInstalled = Core::CrashHandler::install(crash_handler_exit_mode);

    auto application = std::make_unique<QApplication>(argc, arguments);
    QApplication::setApplicationVersion(application_version);

    {
        // The log's folder is checked from the organisation's folder down: one planted by another user, or a link,
        // would take the log.
        const QString logs = Core::PathProvider::getDataDirectoryPath(log_directory_name);
        if (const std::optional<Core::PathProvider::Refusal> refusal = refusalOf(logs)) {
            // One box names every folder that a next start would refuse too.
            Refusals refusals{*refusal};
            addRefusals(refusals, ownFoldersRefusals());
            // The user's language for the one thing this run can still do: say why it ends.
            installLanguage();
            tellStartFailure(EditorApp::folderFailureText(refusals, application_name));
            application.reset();
            return -1;
        }
        QString failure;
        if (!Logger::start(logs, Core::LoggerSettings::getLogLevel(default_log_level), &failure)) {
            installLanguage();
            tellStartFailure(EditorApp::logFailureText(failure, application_name));
            application.reset();
            return -1;
        }
    }
    // As early as a warning about the hand-over of a restart can be logged.
    Core::ProcessArguments::capture();

    LOGGER_INFO("main", "starting " << application_name << " v." << application_version);
    if (crashHandlerInstalled)
        LOGGER_INFO("main", "crash handler was installed with exit mode: " << Core::CrashHandler::getExitMode());
    else
        LOGGER_WARN("main", "crash handler was not installed!");

    LOGGER_INFO("main", "deleting log files older then " << Core::LoggerSettings::getLogLifeDays(default_log_life_days)
                                                         << " day(s).");
    Logger::deleteOldLogs(Core::LoggerSettings::getLogLifeDays(default_log_life_days));
    LOGGER_INFO("main", "deleting crash dump files older then " << crash_dump_life_days << " day(s).");
    Core::CrashHandler::deleteOldCrashDumps(crash_dump_life_days);

    // Before the start decision, whose refusals the user reads in the chosen language too.
    installLanguage();

    int exitCode = 0;
    if (const std::optional<int> early =
            EditorApp::exitCodeForInstanceResult(Core::SingleInstanceController::start())) {
        exitCode = *early;
        tellStartFailure(EditorApp::instanceFailureText(Core::SingleInstanceController::getFailure(),
                                                        Core::SingleInstanceController::getPassedOver(),
                                                        application_name));
    } else if (const Refusals refusals = ownFoldersRefusals(); !refusals.isEmpty()) {
        // Like a start whose log cannot be written: the program cannot keep its data.
        exitCode = -1;
        Core::SingleInstanceController::stop();
        tellStartFailure(EditorApp::folderFailureText(refusals, application_name));
    } else {
        auto loader = std::make_unique<Core::FlavourLoader>();
        // The loader reports from the event loop, so the failure always finds a loop to end.
        QObject::connect(
            loader.get(), &Core::FlavourLoader::loadingFailed, loader.get(),
            [failed = loader.get()] {
                std::cerr << failed->getFailureReason().toLocal8Bit().constData() << std::endl;
                QCoreApplication::exit(1);
            },
            Qt::DirectConnection);
        // The arguments are not logged: they may carry a password.
        loader->loadFlavour(Core::ProcessArguments::get().mid(1));
        LOGGER_INFO("main", "starting main loop.");
        exitCode = QApplication::exec();
        loader.reset();
    }

    LOGGER_INFO("main",
                "exiting with code " << exitCode << " (0x" << std::hex << static_cast<std::uint32_t>(exitCode) << ").");
    application.reset();
    return exitCode;
}

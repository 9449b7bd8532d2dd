#include "Loading/internal/ProjectOpening.h"

#include "Loading/Builders/Registry.h"
#include "Loading/Context.h"
#include "Loading/internal/JournalRecovery.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Utilities/PlanningLock.h"
#include "VekUtility/OpenedFile.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3FragmentStore.h"
#include "vek/revisions/SideFileRefusedException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace Loading {
namespace internal {

std::shared_ptr<vek::FragmentStore> createFragmentStore(const QString& path,
                                                        std::shared_ptr<vek::SQLite3DerivedKeys> keys,
                                                        vek::SQLite3FragmentStore::OpenMode mode)
{
    LOGGER_INFO("Loading", "opening fragment store, path: '" << path << "'...");
    const QString temporaryDirectory = QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QDir::separator();
    const vek::EncryptionKey key(vantorel::GetProjectSchemaEncryptionKey());
    return std::make_shared<vek::SQLite3FragmentStore>(QFile::encodeName(path).toStdString(),
                                                       QFile::encodeName(temporaryDirectory).toStdString(), key, mode,
                                                       std::move(keys));
}

namespace {

std::string quoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

// Throws the log's text after leaving the cause for the user on the progress.
[[noreturn]] void refuse(const Context& context, const std::string& logText, const QString& userText)
{
    if (context.progress)
        context.progress->setErrorMessage(userText);
    throw std::runtime_error(logText);
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The store says no more than "not a database" for all of these: the cause is found before opening it. The file
// found is held open from here on.
vek::OpenedFile checkProjectFile(const QString& path, const Context& context)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        refuse(context, "the project file name is empty", QObject::tr("No file was named."));
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::stat(native.constData(), &status) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            refuse(context, "the project file " + quoted(path) + " does not exist",
                   QObject::tr("The file %1 does not exist.").arg(shown));
        refuse(context, "the project file " + quoted(path) + " cannot be read: " + std::strerror(code),
               QObject::tr("The file %1 cannot be read: %2.").arg(shown, systemReason(code)));
    }
    if (S_ISDIR(status.st_mode))
        refuse(context, "the project file " + quoted(path) + " is a directory",
               QObject::tr("%1 is a folder, not a planning file.").arg(shown));
    vek::OpenedFile file = vek::OpenedFile::Open(native.toStdString());
    if (!file.IsOpen() && file.GetError() != EINVAL && file.GetError() != EISDIR) {
        const int code = file.GetError();
        refuse(context, "the project file " + quoted(path) + " cannot be read: " + std::strerror(code),
               QObject::tr("The file %1 cannot be read: %2.").arg(shown, systemReason(code)));
    }
    if (!S_ISREG(status.st_mode) || !file.IsOpen())
        refuse(context, "the project file " + quoted(path) + " is no regular file",
               QObject::tr("%1 is not a regular file.").arg(shown));
    if (status.st_size == 0)
        refuse(context, "the project file " + quoted(path) + " is empty",
               QObject::tr("The file %1 is empty.").arg(shown));
    return file;
}

// Takes the planning's lock for the opening, waiting for another program that holds it (a save, or an opening putting
// the planning back) visibly and while the opening is not cancelled. A file system that keeps no locks, or nothing
// lockable at the path, lets the opening go on, which then finds what is there.
void lockPlanning(const QString& path, Context& context)
{
    Core::IProgress* progress = context.progress.get();
    const QString shown = QDir::toNativeSeparators(path);
    QString description;
    bool waited = false;
    auto lock = std::make_shared<Utilities::PlanningLock>(Utilities::PlanningLock::acquire(
        path, context.recovery.lockPatience.value_or(Utilities::PlanningLock::kDefaultPatience),
        [progress] { return progress && progress->isCanceled(); },
        [&] {
            waited = true;
            LOGGER_INFO("Loading", "waiting for another program that holds " << path);
            if (progress) {
                description = progress->getDescription();
                progress->setDescription(QObject::tr("Waiting for another program that holds the planning %1 (for "
                                                     "example while opening or saving it)...")
                                             .arg(shown));
            }
        }));
    if (waited && progress)
        progress->setDescription(description);
    if (lock->state() == Utilities::PlanningLock::State::Busy) {
        if (progress && progress->isCanceled())
            throw std::runtime_error("the opening was cancelled while it waited for " + quoted(path));
        refuse(context, "another program holds " + quoted(path),
               QObject::tr("Another program holds the planning %1 (for example while opening or saving it). Try again "
                           "when it has released it.")
                   .arg(shown));
    }
    context.planningLock = std::move(lock);
}

// A readable file that the store refuses as no database of its kind.
bool isForeignFile(const std::exception& error)
{
    const std::string text = error.what();
    return text.find(" Error code: 26 (") != std::string::npos || text.rfind("Table '", 0) == 0;
}

} // namespace

void openProject(const QString& path, Context& context)
{
    context.registry = std::make_shared<Builders::Registry>();
    // From the look for a journal until what it finds is put back or judged: one recovery of a planning at a time.
    if (!context.planningLock)
        lockPlanning(path, context);
    auto file = std::make_shared<vek::OpenedFile>(checkProjectFile(path, context));
    context.storeKeys = std::make_shared<vek::SQLite3DerivedKeys>();
    const bool copiesLeft = JournalRecovery::finishLeftRecoveries(path, context.recovery, context.storeKeys);
    QString recoveryError;
    context.journalRecovery = JournalRecovery::prepare(path, context.recovery, recoveryError);
    if (!recoveryError.isEmpty())
        refuse(context, "the unfinished journal beside " + quoted(path) + " cannot be kept", recoveryError);
    // Nothing to put back or to judge: others may save the planning, or look at it, while it loads.
    if (!context.journalRecovery && !copiesLeft)
        context.planningLock.reset();
    try {
        context.fragmentStore = createFragmentStore(path, context.storeKeys);
    } catch (const vek::SideFileRefusedException& error) {
        const QString side = QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(error.GetPath())));
        // Put at the planning's name since it was looked at.
        if (error.GetReason() == vek::SideFileRefusedException::Reason::NotAFile)
            refuse(context, error.what(), QObject::tr("%1 is not a regular file.").arg(QDir::toNativeSeparators(path)));
        if (error.GetReason() == vek::SideFileRefusedException::Reason::Link)
            refuse(context, error.what(),
                   QObject::tr("%1 beside the planning is a link, which could lead the planning's data into another "
                               "file.")
                       .arg(side));
        refuse(context, error.what(),
               QObject::tr("%1 beside the planning is not a file that this program can use.").arg(side));
    } catch (const std::exception& error) {
        if (isForeignFile(error))
            refuse(context,
                   quoted(path) + " is not a project file or was locked with another key (" + error.what() + ")",
                   QObject::tr("The file %1 is not a planning file, or it was encrypted with another key.")
                       .arg(QDir::toNativeSeparators(path)));
        throw;
    }
    const std::shared_ptr<vek::FragmentBasedProjectRevisionStore> revisions =
        vek::FragmentBasedProjectRevisionStore::Create(context.fragmentStore);
    context.fragmentIndex = vek::ProjectLog::Open(revisions).GetHead().GetIndex();
    context.projectLog = std::make_unique<vek::ProjectLog>(vek::ProjectLog::Open(revisions));
    // The store opened the file by its name: what is held is the file read only while the name still leads to it.
    if (file->IsAt(QFile::encodeName(path).toStdString()))
        context.sourceFile = std::move(file);
    else
        LOGGER_WARN("Loading", "the project file " << path << " was replaced while it was opened; it is not held");
}

} // namespace internal
} // namespace Loading

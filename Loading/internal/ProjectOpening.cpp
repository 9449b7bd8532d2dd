#include "Loading/internal/ProjectOpening.h"

#include "Loading/Builders/Registry.h"
#include "Loading/Context.h"
#include "Loading/ErrorCodes.h"
#include "Loading/internal/JournalRecovery.h"
#include "Loading/internal/RecoveryAdvice.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Utilities/PlanningLock.h"
#include "Utilities/SystemErrors.h"
#include "VekUtility/OpenedFile.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3Exception.h"
#include "vek/revisions/SQLite3FragmentStore.h"
#include "vek/revisions/SideFileRefusedException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Loading {
namespace internal {

Opening::Opening() = default;
Opening::~Opening() = default;
Opening::Opening(Opening&&) noexcept = default;
Opening& Opening::operator=(Opening&&) noexcept = default;

std::shared_ptr<vek::SQLite3FragmentStore> createFragmentStore(const QString& path,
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

const char* const kClassName = "Loading";

std::string quoted(const QString& path)
{
    return "'" + path.toStdString() + "'";
}

QString displayed(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Throws the log's text after leaving the cause for the user and its code on the progress.
[[noreturn]] void refuse(const Context& context, ErrorCodes code, const std::string& logText, const QString& userText)
{
    if (context.progress) {
        context.progress->setErrorCode(code);
        context.progress->setErrorMessage(userText);
    }
    throw std::runtime_error(logText);
}

QString systemReason(int code)
{
    return Utilities::describeSystemError(code);
}

QString heldByAnother(const QString& path)
{
    return QObject::tr("Another program holds the planning %1 (for example while opening or saving it). Try again when "
                       "it has released it.")
        .arg(displayed(path));
}

// The file the name leads to, through every link and "..", as the store itself finds it; the name made absolute where
// it leads nowhere (the checks of the file then say why).
QString planningOf(const QString& path)
{
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), resolved))
        return QFile::decodeName(resolved);
    return QFileInfo(path).absoluteFilePath();
}

// The store says no more than "not a database" for all of these: the cause is found before opening it. The file
// found is held open from here on.
vek::OpenedFile checkProjectFile(const QString& path, const Context& context)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    if (::stat(native.constData(), &status) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            refuse(context, Refused, "the project file " + quoted(path) + " does not exist",
                   QObject::tr("The file %1 does not exist.").arg(displayed(path)));
        refuse(context, Refused, "the project file " + quoted(path) + " cannot be read: " + std::strerror(code),
               QObject::tr("The file %1 cannot be read: %2.").arg(displayed(path), systemReason(code)));
    }
    if (S_ISDIR(status.st_mode))
        refuse(context, Refused, "the project file " + quoted(path) + " is a directory",
               QObject::tr("%1 is a folder, not a planning file.").arg(displayed(path)));
    vek::OpenedFile file = vek::OpenedFile::Open(native.toStdString());
    if (!file.IsOpen() && file.GetError() != EINVAL && file.GetError() != EISDIR) {
        const int code = file.GetError();
        refuse(context, Refused, "the project file " + quoted(path) + " cannot be read: " + std::strerror(code),
               QObject::tr("The file %1 cannot be read: %2.").arg(displayed(path), systemReason(code)));
    }
    if (!S_ISREG(status.st_mode) || !file.IsOpen())
        refuse(context, Refused, "the project file " + quoted(path) + " is no regular file",
               QObject::tr("%1 is not a regular file.").arg(displayed(path)));
    if (status.st_size == 0)
        refuse(context, InvalidData, "the project file " + quoted(path) + " is empty",
               QObject::tr("The file %1 is empty.").arg(displayed(path)));
    return file;
}

// The head revision's index and the project log of the store in the context; throws what the log throws.
void readHead(Context& context)
{
    const std::shared_ptr<vek::FragmentBasedProjectRevisionStore> revisions =
        vek::FragmentBasedProjectRevisionStore::Create(context.fragmentStore);
    context.fragmentIndex = vek::ProjectLog::Open(revisions).GetHead().GetIndex();
    context.projectLog = std::make_unique<vek::ProjectLog>(vek::ProjectLog::Open(revisions));
}

// A readable file that the store refuses as no database of its kind.
bool isForeignFile(const std::exception& error)
{
    const std::string text = error.what();
    return text.find(" Error code: 26 (") != std::string::npos || text.rfind("Table '", 0) == 0;
}

// The store of the planning at its name, which writes nothing to it or beside it; a journal of an unfinished write
// found there by the store passes as vek::SideFileRefusedException with Reason::Unfinished, every other refusal
// becomes the user's cause. Shown is the name the user gave.
std::shared_ptr<vek::FragmentStore> openPlanning(const QString& planning, const QString& shownPath, Context& context)
{
    try {
        return createFragmentStore(planning, context.storeKeys, vek::SQLite3FragmentStore::OpenMode::ReadOnly);
    } catch (const vek::SideFileRefusedException& error) {
        const QString side = displayed(QFile::decodeName(QByteArray::fromStdString(error.GetPath())));
        switch (error.GetReason()) {
        case vek::SideFileRefusedException::Reason::Unfinished:
            throw;
        case vek::SideFileRefusedException::Reason::NotAFile:
            // Put at the planning's name since it was looked at.
            refuse(context, Refused, error.what(), QObject::tr("%1 is not a regular file.").arg(displayed(shownPath)));
        case vek::SideFileRefusedException::Reason::Link:
            refuse(context, Refused, error.what(),
                   QObject::tr("%1 beside the planning is a link, which could lead the planning's data into another "
                               "file.")
                       .arg(side));
        case vek::SideFileRefusedException::Reason::Unusable:
            break;
        }
        refuse(context, Refused, error.what(),
               QObject::tr("%1 beside the planning is not a file that this program can use.").arg(side));
    } catch (const std::exception& error) {
        const auto* library = dynamic_cast<const vek::SQLite3Exception*>(&error);
        if (library && library->GetSystemError() == ENAMETOOLONG)
            refuse(context, Refused, error.what(),
                   QObject::tr("The path of the file %1 is too long to open: it may be at most %2 bytes long. Move "
                               "the planning to a folder with a shorter path, or give it a shorter name.")
                       .arg(displayed(shownPath))
                       .arg(vek::SQLite3FragmentStore::MaximumPathLength()));
        if (isForeignFile(error))
            refuse(context, InvalidData,
                   quoted(shownPath) + " is not a project file or was locked with another key (" + error.what() + ")",
                   QObject::tr("The file %1 is not a planning file, or it was encrypted with another key.")
                       .arg(displayed(shownPath)));
        throw;
    }
}

// Takes the planning's lock for the recovery, waiting for another program that holds it (a save, or another opening
// recovering it) visibly and while the opening is not cancelled. A file system that keeps no locks, or a file that
// cannot be locked, lets the opening go on without the lock, as a save goes on.
std::shared_ptr<Utilities::PlanningLock> lockPlanning(const QString& planning, const QString& shownPath,
                                                      Context& context, const OpeningOptions& options)
{
    Core::IProgress* progress = context.progress.get();
    QString description;
    bool waited = false;
    auto lock = std::make_shared<Utilities::PlanningLock>(Utilities::PlanningLock::acquire(
        planning, options.lockPatience.value_or(Utilities::PlanningLock::kDefaultPatience),
        [progress] { return progress && progress->isCanceled(); },
        [&] {
            waited = true;
            LOGGER_INFO(kClassName, "waiting for another program that holds " << planning);
            if (progress) {
                description = progress->getDescription();
                progress->setDescription(QObject::tr("Waiting for another program that holds the planning %1 (for "
                                                     "example while opening or saving it)...")
                                             .arg(displayed(shownPath)));
            }
        },
        options.lockFile ? options.lockFile
                         : Utilities::PlanningLock::LockFunction(&Utilities::PlanningLock::lockFile)));
    if (waited && progress)
        progress->setDescription(description);
    switch (lock->state()) {
    case Utilities::PlanningLock::State::Held:
        break;
    case Utilities::PlanningLock::State::Busy:
        if (progress && progress->isCanceled())
            throw std::runtime_error("the opening was cancelled while it waited for " + quoted(planning));
        refuse(context, Refused, "another program holds " + quoted(planning), heldByAnother(shownPath));
    case Utilities::PlanningLock::State::NoFile:
        refuse(context, Refused, "the project file " + quoted(planning) + " went while the opening waited for it",
               QObject::tr("The file %1 does not exist.").arg(displayed(shownPath)));
    case Utilities::PlanningLock::State::NotAFile:
        refuse(context, Refused, "the project file " + quoted(planning) + " is no regular file",
               QObject::tr("%1 is not a regular file.").arg(displayed(shownPath)));
    case Utilities::PlanningLock::State::Unavailable:
        LOGGER_INFO(kClassName, "recovering " << planning << " without its lock: " << std::strerror(lock->error()));
        break;
    }
    return lock;
}

// Why the journal at its name cannot be read; 0 where it can, or is not there.
int journalReadError(const QString& journal)
{
    const int descriptor =
        ::open(QFile::encodeName(journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? 0 : errno;
    ::close(descriptor);
    return 0;
}

// The planning at its name, where the journal that made the opening take the lock went meanwhile: another opening
// recovered it.
void openAfterAll(const QString& planning, const QString& shownPath, Context& context)
{
    LOGGER_INFO(kClassName, "no unfinished journal that can be read lies beside " << planning);
    try {
        context.fragmentStore = openPlanning(planning, shownPath, context);
    } catch (const vek::SideFileRefusedException& error) {
        // A journal that this user cannot read is passed by as no journal, and the store still refuses the planning
        // for it: no other program is involved, and waiting would not help.
        const QString journal = QFile::decodeName(QByteArray::fromStdString(error.GetPath()));
        const int unreadable = journalReadError(journal);
        if (unreadable != 0)
            refuse(context, Refused, error.what() + std::string(": the journal cannot be read"),
                   unreadableJournalCause(shownPath, journal, unreadable));
        // Back again: a program that takes no lock is writing the planning.
        refuse(context, Refused, error.what(), heldByAnother(shownPath));
    }
}

// Recovers the planning beside which the journal of an unfinished write lies: under its lock, on copies.
void recover(const QString& planning, const QString& shownPath, std::shared_ptr<const vek::OpenedFile> held,
             Context& context, const OpeningOptions& options, Opening& o_opening)
{
    std::shared_ptr<Utilities::PlanningLock> lock = lockPlanning(planning, shownPath, context, options);
    const QByteArray native = QFile::encodeName(planning);
    // Looked at again under the lock: another opening may have recovered the planning while this one waited.
    const vek::optional<std::string> journal = vek::SQLite3FragmentStore::FindUnfinishedJournal(native.toStdString());
    if (!journal) {
        lock.reset();
        openAfterAll(planning, shownPath, context);
        return;
    }
    if (options.step)
        options.step(RecoveryStep::Locked);
    Core::IProgress* progress = context.progress.get();
    QString error;
    std::unique_ptr<JournalRecovery> recovery = JournalRecovery::prepare(
        planning, QFile::decodeName(QByteArray::fromStdString(*journal)), lock, std::move(held),
        vantorel::GetProjectSchemaEncryptionKey(), *context.storeKeys, options,
        [progress] { return progress && progress->isCanceled(); }, error);
    lock.reset();
    if (!recovery) {
        if (!error.isEmpty())
            refuse(context, Refused, "the unfinished journal beside " + quoted(planning) + " cannot be recovered",
                   error);
        if (progress && progress->isCanceled())
            throw std::runtime_error("the opening of " + quoted(planning) + " was cancelled");
        openAfterAll(planning, shownPath, context);
        return;
    }
    // The cause is the load's to give: it depends on whether the planning opens without the journal.
    const auto refuseWith = [&](RecoveryRefusal refusal, const std::string& logText) {
        context.fragmentStore.reset();
        context.projectLog.reset();
        o_opening.recovery = std::move(recovery);
        o_opening.refusal = refusal;
        refuse(context, Refused, logText, QString());
    };
    if (!recovery->mayBeThePlanningsJournal())
        refuseWith(RecoveryRefusal::NotThePlanningsJournal,
                   "the journal beside " + quoted(planning) + " is another file's");
    try {
        const std::shared_ptr<vek::SQLite3FragmentStore> store =
            createFragmentStore(recovery->copyPath(), context.storeKeys);
        context.fragmentStore = store;
        recovery->step(RecoveryStep::Rolled);
        // What the journal restored must agree with what it left: another version's journal mostly gives a mixture,
        // but one that holds every page the version changed gives the parent, whole, which no check tells apart.
        store->CheckRowsAgainstIndexes();
        readHead(context);
    } catch (const std::exception& failure) {
        refuseWith(RecoveryRefusal::NotThePlanningsJournal,
                   "the copy of " + quoted(planning) +
                       " with its journal rolled back does not open whole: " + failure.what());
    }
    if (const std::optional<RecoveryRefusal> refusal = recovery->replaceRefusal())
        refuseWith(*refusal, "the journal beside " + quoted(planning) +
                                 " rolls back into a planning that opens, which this user may not replace");
    auto copy = std::make_shared<vek::OpenedFile>(
        vek::OpenedFile::Adopt(::fcntl(recovery->copyDescriptor(), F_DUPFD_CLOEXEC, 0)));
    if (copy->IsOpen())
        context.sourceFile = std::move(copy);
    o_opening.recovery = std::move(recovery);
}

} // namespace

void openProject(const QString& path, Context& context, const OpeningOptions& options, Opening& o_opening)
{
    context.registry = std::make_shared<Builders::Registry>();
    if (path.isEmpty())
        refuse(context, Refused, "the project file name is empty", QObject::tr("No file was named."));
    const QString planning = planningOf(path);
    struct stat status
    {
    };
    // Before the checks: copies kept beside a planning that is gone or unreadable are named too.
    o_opening.look = FolderLook::take(
        path, planning, ::stat(QFile::encodeName(planning).constData(), &status) == 0 ? status.st_ino : 0);
    auto file = std::make_shared<vek::OpenedFile>(checkProjectFile(path, context));
    if (options.checked)
        options.checked();
    context.storeKeys = options.keys ? options.keys : std::make_shared<vek::SQLite3DerivedKeys>();
    bool unfinished = bool(vek::SQLite3FragmentStore::FindUnfinishedJournal(QFile::encodeName(planning).toStdString()));
    if (!unfinished) {
        try {
            context.fragmentStore = openPlanning(planning, path, context);
        } catch (const vek::SideFileRefusedException&) {
            // Put beside the planning since the look.
            unfinished = true;
        }
    }
    if (unfinished) {
        recover(planning, path, file, context, options, o_opening);
        if (o_opening.recovery)
            return;
    }
    readHead(context);
    // The store opened the file by its name: what is held is the file read only while the name still leads to it.
    if (file->IsAt(QFile::encodeName(planning).toStdString()))
        context.sourceFile = std::move(file);
    else
        LOGGER_WARN(kClassName, "the project file " << path << " was replaced while it was opened; it is not held");
}

} // namespace internal
} // namespace Loading

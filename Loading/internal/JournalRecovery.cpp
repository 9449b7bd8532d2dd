/*
 * Takes a planning with an unfinished journal beside it from the first checks to its replacement
 * or refusal. prepare runs the checks in order, judges whose journal it is and copies both files
 * into a private folder. The caller then works on that copy through copyPath and copyDescriptor,
 * and ends with replacePlanning or refuse. Nothing here rolls the journal back: that must have
 * happened in the copy before replacePlanning is called. The statuses of both files taken during
 * the checks are kept, because later steps compare against them to notice another program's
 * change.
 */
#include "Loading/internal/JournalRecovery.h"

#include "Core/UserName.h"
#include "Logger/Log.h"
#include "Utilities/FileIdentity.h"
#include "Utilities/FilePlacement.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/PlanningLock.h"
#include "Utilities/PrivateFolder.h"
#include "Utilities/SystemErrors.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3JournalOrigin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Loading {
namespace internal {

namespace {

const char* const kJournalRecoveryClassName = "Loading";
// The copy's name in the folder: short, so that its journal's name fits wherever the planning's does.
const char* const kCopyName = "planning.vantorel";
// SQLite looks for a rollback journal under the database's name with "-journal" added, so this
// name must follow kCopyName.
const char* const kJournalCopyName = "planning.vantorel-journal";
// The planning copied without its journal, beside which no journal of that name lies.
const char* const kAloneCopyName = "alone.vantorel";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(path);
}

// The cause for the user where the journal cannot be recovered: the journal names the change, reason says why.
QString cannotRecover(const QString& journal, const QString& reason)
{
    return QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would apply to "
                       "it, and no copy to apply it to can be made beside the planning. %2")
        .arg(shown(journal), reason);
}

// A new file in the folder, the user's alone until it is put in the planning's place; -1 with errno.
int createIn(const Utilities::PrivateFolder& folder, const char* name)
{
    // O_EXCL makes a name that already exists an error, so a second file of the same name is never
    // opened over the first.
    return ::openat(folder.descriptor(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The bytes free to this user in the folder, not those kept for root; -1 where the file system does not say.
qint64 freeSpaceIn(const QString& folder,
                   const std::function<int(const QString& folder, struct statvfs& o_figures)>& statFileSystem)
{
    struct statvfs space
    {
    };
    // A function given in the options takes the place of the system call; like the call's branch
    // here, it gives 0 or an error number.
    const int code = statFileSystem ? statFileSystem(folder, space)
                                    : (::statvfs(encodedPath(folder).constData(), &space) == 0 ? 0 : errno);
    if (code != 0)
        return -1;
    // Blocks open to ordinary users times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000. Both are widened first, so that the product is computed in 64 bits.
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

} // namespace

// Only stores what it is given; the checks and the copying are prepare's. The lock is kept as a
// member because m_source may be its descriptor, which is read again as late as copyPlanningAlone.
JournalRecovery::JournalRecovery(QString planning, QString journal, std::shared_ptr<Utilities::PlanningLock> lock,
                                 std::shared_ptr<const vek::OpenedFile> held, const OpeningOptions& options)
    : m_planning(std::move(planning)), m_journal(std::move(journal)), m_step(options.step),
      m_exchangeBack(options.exchangeBack), m_keepRename(options.keepRename), m_statFileSystem(options.statFileSystem),
      m_held(std::move(held)), m_lock(std::move(lock))
{
}

// Closes the copy before the members, the private folder among them, are destroyed. m_source is
// not closed here, since it belongs to the lock or to m_ownSource.
JournalRecovery::~JournalRecovery()
{
    if (m_copy >= 0)
        ::close(m_copy);
}

void JournalRecovery::step(RecoveryStep reached) const
{
    if (m_step)
        m_step(reached);
}

// Null with an empty o_error means that there is nothing to report: the user cancelled, or the
// journal went meanwhile. Null with a text is a failure. A recovery that is returned may still be
// one that must not replace the planning, because the journal is not its own or the planning may
// not be written; the caller has to ask before it goes on.
std::unique_ptr<JournalRecovery> JournalRecovery::prepare(const QString& planning, const QString& journal,
                                                          std::shared_ptr<Utilities::PlanningLock> lock,
                                                          std::shared_ptr<const vek::OpenedFile> held,
                                                          const vek::EncryptionKey& storeKey,
                                                          vek::SQLite3DerivedKeys& keys, const OpeningOptions& options,
                                                          const std::function<bool()>& canceled, QString& o_error)
{
    o_error.clear();
    std::unique_ptr<JournalRecovery> recovery(
        new JournalRecovery(planning, journal, std::move(lock), std::move(held), options));
    // Both checks come before anything is created, so a failure here leaves the folder as it was.
    if (!recovery->checkFolder(o_error) || !recovery->checkPlanning(o_error))
        return nullptr;
    const int journalSource = recovery->openJournal(o_error);
    if (journalSource < 0)
        return nullptr;
    vek::JournalOrigin origin = vek::JournalOrigin::Unreadable;
    // The origin is judged on the files themselves before any copying, which spares a large
    // planning's copy where the journal is another's. A read error surfaces as an exception and is
    // turned into a cause here, after which the journal's descriptor still has to be closed.
    try {
        origin = vek::JudgeJournalOrigin(recovery->m_source, journalSource, storeKey, keys);
    } catch (const std::system_error& error) {
        LOGGER_WARN(kJournalRecoveryClassName, "cannot read " << journal << ": " << error.what());
        o_error = unreadableJournalCause(planning, journal, error.code().value());
        ::close(journalSource);
        return nullptr;
    }
    recovery->m_mayBeThePlanningsJournal = origin == vek::JournalOrigin::ThisDatabaseOrACopy;
    if (!recovery->m_mayBeThePlanningsJournal)
        LOGGER_WARN(kJournalRecoveryClassName,
                    journal << " is "
                            << (origin == vek::JournalOrigin::AnotherFile ? "another file's journal"
                                                                          : "no journal that can be rolled back")
                            << ": it is not rolled back into " << planning);
    // The folder is made in either case, because copyPlanningAlone needs it even where the journal
    // is not the planning's. The two files are copied only where the journal may be rolled back.
    const bool copied = recovery->makeFolder(o_error) &&
                        (!recovery->m_mayBeThePlanningsJournal || recovery->copyIn(journalSource, canceled, o_error));
    ::close(journalSource);
    if (!copied)
        return nullptr;
    if (recovery->m_mayBeThePlanningsJournal)
        recovery->step(RecoveryStep::Copied);
    return recovery;
}

// The copy is made in the planning's folder: where this user may not write it (a reader, a read-only disk), nothing is
// written. Asked first, so that the advice to move the journal away is one the user can follow.
bool JournalRecovery::checkFolder(QString& o_error) const
{
    const QString folder = QFileInfo(m_planning).absolutePath();
    // Making an entry in a folder needs both write and search permission. AT_EACCESS asks for the
    // effective user, as the later file calls do, where the plain call would ask for the real one.
    if (::faccessat(AT_FDCWD, encodedPath(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return true;
    // Saved at once, since the logging below may change errno.
    const int code = errno;
    LOGGER_WARN(kJournalRecoveryClassName, "an unfinished journal lies beside "
                                               << m_planning
                                               << ", and its folder cannot be written: " << std::strerror(code));
    o_error = unwritableFolderCause(m_journal, folder, code);
    return false;
}

// The planning copied is the very file locked, and its name must still lead to it: a planning moved away or replaced
// while the opening waited is not recovered under another file's name. Whether this user may change it is asked
// without opening it for writing, since closing that descriptor would drop a share's emulated lock.
bool JournalRecovery::checkPlanning(QString& o_error)
{
    const QByteArray name = encodedPath(m_planning);
    // The lock's descriptor is preferred, so that the bytes copied are those of the file locked.
    // Only without one is the planning opened here.
    m_source = m_lock ? m_lock->descriptor() : -1;
    if (m_source < 0) {
        m_ownSource = vek::OpenedFile::Open(name.toStdString());
        m_source = m_ownSource.GetDescriptor();
    }
    struct stat named
    {
    };
    // The name is looked up apart from the descriptor: a planning that was moved away stays
    // readable through the descriptor, and only the name shows that it went.
    int code = ::stat(name.constData(), &named) == 0 ? 0 : errno;
    if (code == ENOENT || code == ENOTDIR) {
        LOGGER_WARN(kJournalRecoveryClassName, m_planning << " went while the opening waited for it");
        o_error = QObject::tr("The file %1 does not exist.").arg(shown(m_planning));
        return false;
    }
    // Where the name leads to a file but opening it failed, the error of the opening is the cause.
    // The first error found is kept, as each later step runs only while code is 0.
    if (code == 0 && m_source < 0)
        code = m_ownSource.GetError();
    if (code == 0 && ::fstat(m_source, &m_planningStatus) != 0)
        code = errno;
    if (code != 0) {
        LOGGER_WARN(kJournalRecoveryClassName, "cannot read " << m_planning << ": " << std::strerror(code));
        o_error =
            QObject::tr("The file %1 cannot be read: %2.").arg(shown(m_planning), Utilities::describeSystemError(code));
        return false;
    }
    if (!S_ISREG(named.st_mode) || !S_ISREG(m_planningStatus.st_mode)) {
        o_error = QObject::tr("%1 is not a regular file.").arg(shown(m_planning));
        return false;
    }
    // The name's file and the descriptor's file are compared, not two looks at the name, which
    // could both show the replacement.
    if (!Utilities::isSameFile(named, m_planningStatus)) {
        o_error = replacedMeanwhile();
        return false;
    }
    // Made read-only on purpose, which nobody may then replace, root included: a save does not either.
    m_readOnly = (m_planningStatus.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // The mode bits are tested apart from faccessat, which grants root writing whatever they say.
    // Mode 0444 has no write bit and counts as read-only; 0644 has one, so faccessat decides for
    // this user.
    if (m_readOnly)
        m_replaceRefusal = EACCES;
    else if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        m_replaceRefusal = errno;
    if (m_replaceRefusal != 0)
        LOGGER_WARN(kJournalRecoveryClassName, "an unfinished journal lies beside "
                                                   << m_planning << ", which cannot be written: "
                                                   << std::strerror(m_replaceRefusal) << "; it is recovered on copies "
                                                   << "only to tell whose the journal is");
    // True even where a refusal was noted: the recovery is still prepared, and replaceRefusal
    // tells the caller later that the planning must stay.
    return true;
}

// The journal, open for copying; -1 where it went meanwhile (no cause) or cannot be used (the cause in o_error).
int JournalRecovery::openJournal(QString& o_error)
{
    // O_NONBLOCK keeps the open from hanging on a pipe that has no writer, and O_NOFOLLOW makes a
    // symbolic link fail instead of leading to another file.
    const int journal = ::open(encodedPath(m_journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (journal < 0) {
        const int code = errno;
        // No cause is set, so prepare's caller can tell a journal that is gone, with nothing left
        // to recover, from one that cannot be read.
        if (code == ENOENT) {
            LOGGER_INFO(kJournalRecoveryClassName, "the journal beside " << m_planning << " went meanwhile");
            return -1;
        }
        LOGGER_WARN(kJournalRecoveryClassName, "cannot read " << m_journal << ": " << std::strerror(code));
        o_error = unreadableJournalCause(m_planning, m_journal, code);
        return -1;
    }
    // The status is taken from the open descriptor, so it describes the very file that is copied.
    // Its size serves the free space message, and removeJournal later compares the whole with what
    // then lies under the name.
    if (::fstat(journal, &m_journalStatus) != 0 || !S_ISREG(m_journalStatus.st_mode)) {
        ::close(journal);
        o_error = QObject::tr("%1 beside the planning is not a file that this program can use.").arg(shown(m_journal));
        return -1;
    }
    return journal;
}

bool JournalRecovery::makeFolder(QString& o_error)
{
    const QString folder = QFileInfo(m_planning).absolutePath();
    m_folder = std::make_unique<Utilities::PrivateFolder>(
        folder, Utilities::PrivateFolder::createName(Utilities::PrivateFolder::Purpose::Opening));
    if (m_folder->isValid()) {
        step(RecoveryStep::FolderMade);
        return true;
    }
    const int code = m_folder->error();
    LOGGER_WARN(kJournalRecoveryClassName,
                "cannot make a private folder beside " << m_planning << ": " << std::strerror(code));
    o_error = unwritableFolderCause(m_journal, folder, code);
    // An invalid folder is dropped, so that m_folder is either null or usable.
    m_folder.reset();
    return false;
}

// On success the planning's copy stays open in m_copy for the later steps, while the journal's is
// closed. On failure or cancelling, both the descriptor and the folder are given up, and false
// without a cause means cancelled.
bool JournalRecovery::copyIn(int journalSource, const std::function<bool()>& canceled, QString& o_error)
{
    const QString folder = QFileInfo(m_planning).absolutePath();
    LOGGER_INFO(kJournalRecoveryClassName, "an unfinished journal lies beside " << m_planning
                                                                                << ": rolling it back into a copy in "
                                                                                << m_folder->path());
    // A failure names the planning's folder, which the user can find, not the private folder, which goes with it.
    const QString shownFolder = shown(folder);
    QString error;
    m_copy = createIn(*m_folder, kCopyName);
    // Not tried where the planning's copy could not be made, so that a second open cannot
    // overwrite the errno reported below.
    const int journalCopy = m_copy < 0 ? -1 : createIn(*m_folder, kJournalCopyName);
    bool stopped = false;
    // Lets the user cancel during the planning's copy. It is not handed to the journal's copy,
    // which runs to its end. stopped remembers the reason, since copyRange returns false for
    // cancelling and for an error alike.
    const auto chunk = [this, &canceled, &stopped] {
        step(RecoveryStep::PlanningChunk);
        stopped = canceled && canceled();
        return stopped;
    };
    bool copied = false;
    if (m_copy < 0 || journalCopy < 0)
        error = QObject::tr("%1 cannot be written: %2.").arg(shownFolder, Utilities::describeSystemError(errno));
    else
        copied = Utilities::copyRange(m_source, shown(m_planning), m_copy, shownFolder, 0, -1, error, chunk) &&
                 Utilities::copyRange(journalSource, shown(m_journal), journalCopy, shownFolder, 0, -1, error);
    if (journalCopy >= 0)
        ::close(journalCopy);
    if (copied)
        return true;
    // Nothing of the copies is left, and the space they took is free again when it is measured.
    ::close(m_copy);
    // Marked as closed, because the destructor would otherwise close the same number again, which
    // may by then belong to another file.
    m_copy = -1;
    m_folder.reset();
    if (stopped)
        return false;
    LOGGER_WARN(kJournalRecoveryClassName, "cannot copy " << m_planning << " and its journal: " << error);
    o_error = cannotRecover(m_journal, error);
    // The sizes are those seen during the checks. With a planning of 300 MB and a journal of 20
    // MB, 320 MB are needed: 100 MB free adds the sentence, 500 MB free leaves the copy error
    // alone. An unknown figure, -1, adds nothing either.
    const qint64 needed = qint64(m_planningStatus.st_size) + qint64(m_journalStatus.st_size);
    const qint64 available = freeSpaceIn(folder, m_statFileSystem);
    if (available >= 0 && available < needed)
        o_error += QLatin1Char(' ') +
                   QObject::tr("Applying it needs %1 of free space in %2, as much as the planning and its journal "
                               "take together; %3 are free there.")
                       .arg(QLocale().formattedDataSize(needed), shownFolder, QLocale().formattedDataSize(available));
    return false;
}

// Valid only on a recovery that prepare returned, since a failed one may have no folder.
QString JournalRecovery::copyPath() const
{
    return m_folder->filePath(QString::fromLatin1(kCopyName));
}

// The recovery keeps ownership: a caller that closed the descriptor would break replacePlanning
// and have it closed twice.
int JournalRecovery::copyDescriptor() const
{
    return m_copy;
}

// Reads the planning again from m_source and not from the copy, into which the journal may have
// been rolled by now. A null string means that no such copy could be made, so whether the planning
// opens alone stays unknown. A second call fails while the first file is still there, because
// createIn does not reuse a name.
QString JournalRecovery::copyPlanningAlone() const
{
    const int alone = createIn(*m_folder, kAloneCopyName);
    if (alone < 0) {
        LOGGER_WARN(kJournalRecoveryClassName,
                    "cannot copy " << m_planning << " without its journal: " << std::strerror(errno));
        return QString();
    }
    QString error;
    const bool copied = Utilities::copyRange(m_source, shown(m_planning), alone, shown(m_folder->path()), 0, -1, error);
    ::close(alone);
    if (!copied) {
        LOGGER_WARN(kJournalRecoveryClassName, "cannot copy " << m_planning << " without its journal: " << error);
        return QString();
    }
    return m_folder->filePath(QString::fromLatin1(kAloneCopyName));
}

std::optional<RecoveryRefusal> JournalRecovery::replaceRefusal() const
{
    // Must be tested first: a read-only planning also has m_replaceRefusal set, to EACCES, and
    // would otherwise be reported as merely not writable by this user.
    if (m_readOnly)
        return RecoveryRefusal::ReadOnlyPlanning;
    if (m_replaceRefusal != 0)
        return RecoveryRefusal::PlanningNotWritable;
    return std::nullopt;
}

// Words the refusal and logs it, but changes neither file. opensAlone has three states: true and
// false are the result of trying the planning without its journal, and no value means that it
// could not be tried.
QString JournalRecovery::refuse(RecoveryRefusal refusal, std::optional<bool> opensAlone) const
{
    step(RecoveryStep::Refused);
    LOGGER_WARN(kJournalRecoveryClassName, "the planning " << m_planning
                                                           << " is not recovered with the journal beside it ("
                                                           << static_cast<int>(refusal) << "), and it "
                                                           << (!opensAlone   ? "may or may not"
                                                               : *opensAlone ? "does"
                                                                             : "does not")
                                                           << " open without it: both are left as they are");
    return recoveryRefusalCause(refusal, m_planning, m_journal, m_replaceRefusal, opensAlone);
}

QString JournalRecovery::replacedMeanwhile() const
{
    LOGGER_WARN(kJournalRecoveryClassName, m_planning << " was replaced while it opened");
    return QObject::tr("The planning %1 was replaced by another program while it opened. Open it again.")
        .arg(shown(m_planning));
}

bool JournalRecovery::replacePlanning(QString& o_error, QString& o_note)
{
    o_note.clear();
    // Done before the move, so that the planning's name does not lead to a file with the opener's
    // ownership in the meantime. A failure is only logged, since an ordinary user may not give
    // files to another owner, and the recovered planning is worth more than its old owner.
    const int owned = Utilities::giveOwnerAndGroup(m_copy, m_planningStatus.st_uid, m_planningStatus.st_gid);
    if (owned != 0)
        LOGGER_INFO(kJournalRecoveryClassName,
                    "the recovered " << m_planning << " keeps the opener's owner or group: " << std::strerror(owned));
    // The lock keeps out every program that takes it, and the placement's judgment of what came out the others.
    Utilities::PlacementMoves moves;
    moves.exchangeBack = m_exchangeBack;
    moves.keepRename = m_keepRename;
    // The status passed is the one taken before copying. It lets the placement recognise whether
    // the file it displaces is still the planning that was copied.
    const Utilities::Placement placement =
        Utilities::placeFile(*m_folder, QString::fromLatin1(kCopyName), m_planning, &m_planningStatus, moves, o_error);
    switch (placement.outcome) {
    case Utilities::Placement::Outcome::Placed:
        break;
    // The placement's own error stands, unless another program's replacement was the reason, which
    // gets the clearer message.
    case Utilities::Placement::Outcome::NotPlaced:
        if (placement.replacedBeforeRename)
            o_error = replacedMeanwhile();
        LOGGER_WARN(kJournalRecoveryClassName,
                    "cannot put the recovered copy in the place of " << m_planning << ": " << o_error);
        return false;
    case Utilities::Placement::Outcome::PutBack:
        o_error = replacedMeanwhile();
        return false;
    // Here the name leads to the recovered copy, yet the result is false, because another
    // program's file was displaced and the user has to learn where it is. As on every false
    // return, the journal is left in place.
    case Utilities::Placement::Outcome::Kept:
        o_error =
            QObject::tr("The planning %1 was replaced by another program while it opened, and the file that "
                        "program had put there cannot be put back: %2. That file is kept as %3; the name %1 now "
                        "leads to the planning as it was recovered.")
                .arg(shown(m_planning), Utilities::describeSystemError(placement.backError), shown(placement.keptFile));
        return false;
    case Utilities::Placement::Outcome::Stranded:
        o_error = QObject::tr("The planning %1 was replaced by another program while it opened, and the file that "
                              "program had put there can be neither put back (%2) nor kept apart (%3): it lies in %4, "
                              "and the name %1 now leads to the planning as it was recovered. Move that file elsewhere "
                              "before a planning in its folder is opened or saved again, which would remove it.")
                      .arg(shown(m_planning), Utilities::describeSystemError(placement.backError),
                           Utilities::describeSystemError(placement.keepError), shown(placement.keptFile));
        return false;
    }
    step(RecoveryStep::Replaced);
    LOGGER_WARN(kJournalRecoveryClassName,
                "rolled back the unfinished journal " << m_journal << " into " << m_planning);
    // Only after the recovered copy is in place: were the journal removed first, an interruption
    // in between would leave the old planning without the journal that repairs it. Failing to
    // remove it does not undo the success; it only fills o_note.
    removeJournal(o_note);
    return true;
}

void JournalRecovery::removeJournal(QString& o_note) const
{
    const QByteArray name = encodedPath(m_journal);
    struct stat now
    {
    };
    // lstat looks at the name itself, so a link put there meanwhile is seen as a link and is not
    // followed.
    if (::lstat(name.constData(), &now) != 0) {
        LOGGER_INFO(kJournalRecoveryClassName, m_journal << " went meanwhile");
        return;
    }
    // A journal that differs from the one copied may hold another program's new unfinished change,
    // and deleting it would lose the only means to undo that change.
    if (!S_ISREG(now.st_mode) || !Utilities::isSameFileAsItWas(now, m_journalStatus)) {
        LOGGER_WARN(kJournalRecoveryClassName, m_journal << " changed meanwhile: it is left as it is");
        return;
    }
    if (::unlink(name.constData()) != 0) {
        // Removing a file depends on rights to the folder, and in a folder with the sticky bit
        // also on owning the file or the folder. That is why the note names the journal's owner
        // where it is someone else.
        const int code = errno;
        LOGGER_WARN(kJournalRecoveryClassName, "cannot remove " << m_journal << ": " << std::strerror(code));
        // Every save refuses the planning while an unfinished journal lies beside it.
        o_note = now.st_uid != Utilities::fileSystemUser()
                     ? QObject::tr("The planning %1 was opened with the unfinished change that %2 beside it held "
                                   "applied to it, but %2 cannot be removed: %3. The planning cannot be saved while "
                                   "%2 lies beside it: ask %4, its owner, to remove it.")
                           .arg(shown(m_planning), shown(m_journal), Utilities::describeSystemError(code),
                                Core::userName(now.st_uid))
                     : QObject::tr("The planning %1 was opened with the unfinished change that %2 beside it held "
                                   "applied to it, but %2 cannot be removed: %3. The planning cannot be saved while "
                                   "%2 lies beside it.")
                           .arg(shown(m_planning), shown(m_journal), Utilities::describeSystemError(code));
        return;
    }
    // The removal is sure to outlast a power cut only once the folder itself is flushed. A failed
    // flush is logged and no more, since the journal is already gone from the folder.
    const int synced = Utilities::syncFolder(QFileInfo(m_journal).absolutePath());
    if (synced != 0)
        LOGGER_WARN(kJournalRecoveryClassName,
                    "cannot flush the folder of " << m_journal << " to disk: " << std::strerror(synced));
    step(RecoveryStep::JournalRemoved);
}

} // namespace internal
} // namespace Loading

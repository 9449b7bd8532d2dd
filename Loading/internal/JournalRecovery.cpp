#include "Loading/internal/JournalRecovery.h"

#include "Logger/Log.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/PlanningLock.h"
#include "Utilities/PrivateFolder.h"
#include "Utilities/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace Loading {
namespace internal {

namespace {

const char* const kJournalRecoveryClassName = "Loading";
// The copy's name in the folder: short, so that its journal's name fits wherever the planning's does.
const char* const kCopyName = "planning.vantorel";
const char* const kJournalCopyName = "planning.vantorel-journal";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(path);
}

bool sameFile(const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool sameState(const struct stat& first, const struct stat& second)
{
    return sameFile(first, second) && first.st_size == second.st_size &&
           first.st_mtim.tv_sec == second.st_mtim.tv_sec && first.st_mtim.tv_nsec == second.st_mtim.tv_nsec;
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
    return ::openat(folder.descriptor(), name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

} // namespace

JournalRecovery::JournalRecovery(QString planning, QString journal, std::shared_ptr<Utilities::PlanningLock> lock,
                                 const OpeningOptions& options)
    : m_planning(std::move(planning)), m_journal(std::move(journal)), m_step(options.step), m_lock(std::move(lock))
{
}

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

std::unique_ptr<JournalRecovery> JournalRecovery::prepare(const QString& planning, const QString& journal,
                                                          std::shared_ptr<Utilities::PlanningLock> lock,
                                                          const OpeningOptions& options,
                                                          const std::function<bool()>& canceled, QString& o_error)
{
    o_error.clear();
    std::unique_ptr<JournalRecovery> recovery(new JournalRecovery(planning, journal, std::move(lock), options));
    const QByteArray planningName = encodedPath(planning);

    // The copy is made in the planning's folder: where this user may not write it (a reader, a read-only disk),
    // nothing is written. Asked first, so that the advice to move the journal away is one the user can follow.
    const QString folder = QFileInfo(planning).absolutePath();
    const auto cannotWriteFolder = [&](int code) {
        LOGGER_WARN(kJournalRecoveryClassName, "an unfinished journal lies beside "
                                                   << planning
                                                   << ", and its folder cannot be written: " << std::strerror(code));
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and the folder %2, where it is applied to a copy first, cannot be written: "
                              "%3.")
                      .arg(shown(journal), shown(folder), Utilities::describeSystemError(code));
    };
    if (::faccessat(AT_FDCWD, encodedPath(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        cannotWriteFolder(errno);
        return nullptr;
    }
    // The recovered copy takes the planning's place: only for a user who may change the planning. Asked without
    // opening it, since closing a descriptor of the file would drop the record locks that a share emulating the
    // planning's lock keeps.
    struct stat planningStatus
    {
    };
    int code = ::stat(planningName.constData(), &planningStatus) != 0 ? errno : 0;
    if (code == 0 && !S_ISREG(planningStatus.st_mode))
        code = EINVAL;
    if (code == 0 && ::faccessat(AT_FDCWD, planningName.constData(), W_OK, AT_EACCESS) != 0)
        code = errno;
    // Made read-only on purpose: a save does not replace it either.
    if (code == 0 && (planningStatus.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        code = EACCES;
    if (code != 0) {
        LOGGER_WARN(kJournalRecoveryClassName, "an unfinished journal lies beside "
                                                   << planning << ", which cannot be written: " << std::strerror(code));
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and the planning %2 cannot be written: %3. Move %1 away to open the "
                              "planning.")
                      .arg(shown(journal), shown(planning), Utilities::describeSystemError(code));
        return nullptr;
    }

    recovery->m_folder = std::make_unique<Utilities::PrivateFolder>(
        folder, Utilities::PrivateFolder::createName(Utilities::PrivateFolder::Purpose::Opening));
    if (!recovery->m_folder->isValid()) {
        cannotWriteFolder(recovery->m_folder->error());
        return nullptr;
    }
    recovery->step(RecoveryStep::FolderMade);
    LOGGER_INFO(kJournalRecoveryClassName, "an unfinished journal lies beside " << planning
                                                                                << ": rolling it back into a copy in "
                                                                                << recovery->m_folder->path());

    // The very file locked, not what the name leads to by now.
    int source = recovery->m_lock ? recovery->m_lock->descriptor() : -1;
    int ownSource = -1;
    if (source < 0) {
        ownSource = ::open(planningName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        source = ownSource;
    }
    struct stat journalStatus
    {
    };
    const int journalSource = ::open(encodedPath(journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int journalCode = journalSource < 0 ? errno : 0;
    const auto closeSources = [&] {
        if (ownSource >= 0)
            ::close(ownSource);
        if (journalSource >= 0)
            ::close(journalSource);
    };
    if (journalCode == ENOENT) {
        LOGGER_INFO(kJournalRecoveryClassName, "the journal beside " << planning << " went meanwhile");
        closeSources();
        return nullptr;
    }
    QString error;
    if (source < 0 || ::fstat(source, &recovery->m_planningStatus) != 0 || !S_ISREG(recovery->m_planningStatus.st_mode))
        error = QObject::tr("%1 is not a regular file.").arg(shown(planning));
    else if (journalSource < 0 || ::fstat(journalSource, &journalStatus) != 0 || !S_ISREG(journalStatus.st_mode))
        error = QObject::tr("%1 beside the planning is not a file that this program can use.").arg(shown(journal));
    if (!error.isEmpty()) {
        closeSources();
        o_error = error;
        return nullptr;
    }
    recovery->m_journalStatus = journalStatus;

    // Named by the folder's path, which the user can find, not by the descriptor's.
    const QDir inFolder(recovery->m_folder->path());
    const QString copy = inFolder.filePath(QString::fromLatin1(kCopyName));
    const QString journalCopy = inFolder.filePath(QString::fromLatin1(kJournalCopyName));
    recovery->m_copy = createIn(*recovery->m_folder, kCopyName);
    const int journalCopyDescriptor = recovery->m_copy < 0 ? -1 : createIn(*recovery->m_folder, kJournalCopyName);
    bool stopped = false;
    const auto chunk = [&recovery, &canceled, &stopped] {
        recovery->step(RecoveryStep::PlanningChunk);
        stopped = canceled && canceled();
        return stopped;
    };
    bool copied = false;
    if (recovery->m_copy < 0 || journalCopyDescriptor < 0)
        error = QObject::tr("%1 cannot be written: %2.")
                    .arg(shown(recovery->m_folder->path()), Utilities::describeSystemError(errno));
    else
        copied = Utilities::copyRange(source, shown(planning), recovery->m_copy, shown(copy), 0, -1, error, chunk) &&
                 Utilities::copyRange(journalSource, shown(journal), journalCopyDescriptor, shown(journalCopy), 0, -1,
                                      error);
    if (journalCopyDescriptor >= 0)
        ::close(journalCopyDescriptor);
    closeSources();
    if (!copied) {
        if (stopped)
            return nullptr;
        LOGGER_WARN(kJournalRecoveryClassName, "cannot copy " << planning << " and its journal: " << error);
        o_error = cannotRecover(journal, error);
        return nullptr;
    }
    recovery->step(RecoveryStep::Copied);
    return recovery;
}

QString JournalRecovery::copyPath() const
{
    return m_folder->filePath(QString::fromLatin1(kCopyName));
}

int JournalRecovery::copyDescriptor() const
{
    return m_copy;
}

QString JournalRecovery::refuse() const
{
    step(RecoveryStep::Refused);
    LOGGER_WARN(kJournalRecoveryClassName, "the journal beside " << m_planning
                                                                 << " does not roll back into a planning that loads: "
                                                                 << "both are left as they are");
    return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied "
                       "to it: the change may belong to another file. Neither file was changed; move %2 away to open "
                       "the planning.")
        .arg(shown(m_planning), shown(m_journal));
}

bool JournalRecovery::replacePlanning(QString& o_error)
{
    const int owned = Utilities::giveOwnerAndGroup(m_copy, m_planningStatus.st_uid, m_planningStatus.st_gid);
    if (owned != 0)
        LOGGER_INFO(kJournalRecoveryClassName,
                    "the recovered " << m_planning << " keeps the opener's owner or group: " << std::strerror(owned));
    // Exchanged where the file system can, so that what came out can be judged and go back: the lock keeps out every
    // program that takes it, and this judgment the others. Where it cannot, renamed over, as a save does.
    const QByteArray planningName = encodedPath(m_planning);
    const auto exchange = [](const QString& from, const QString& to) {
        return Utilities::renameWithFlags(from, to, RENAME_EXCHANGE);
    };
    if (!Utilities::replaceFile(copyPath(), m_planning, o_error, exchange)) {
        LOGGER_WARN(kJournalRecoveryClassName,
                    "cannot put the recovered copy in the place of " << m_planning << ": " << o_error);
        return false;
    }
    struct stat out
    {
    };
    struct stat copy
    {
    };
    if (::fstatat(m_folder->descriptor(), kCopyName, &out, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(m_copy, &copy) == 0 &&
        !sameFile(out, copy) && !sameFile(out, m_planningStatus)) {
        // Another program put its file at the name since the planning was copied: it goes back.
        if (::renameat2(m_folder->descriptor(), kCopyName, AT_FDCWD, planningName.constData(), RENAME_EXCHANGE) != 0)
            LOGGER_ERROR(kJournalRecoveryClassName,
                         "cannot put back the file that " << m_planning << " held: " << std::strerror(errno));
        LOGGER_WARN(kJournalRecoveryClassName, m_planning << " was replaced while it opened");
        o_error = QObject::tr("The planning %1 was replaced by another program while it opened. Open it again.")
                      .arg(shown(m_planning));
        return false;
    }
    step(RecoveryStep::Replaced);
    LOGGER_WARN(kJournalRecoveryClassName,
                "rolled back the unfinished journal " << m_journal << " into " << m_planning);
    removeJournal();
    return true;
}

void JournalRecovery::removeJournal() const
{
    const QByteArray name = encodedPath(m_journal);
    struct stat now
    {
    };
    if (::lstat(name.constData(), &now) != 0) {
        LOGGER_INFO(kJournalRecoveryClassName, m_journal << " went meanwhile");
        return;
    }
    if (!S_ISREG(now.st_mode) || !sameState(now, m_journalStatus)) {
        LOGGER_WARN(kJournalRecoveryClassName, m_journal << " changed meanwhile: it is left as it is");
        return;
    }
    if (::unlink(name.constData()) != 0) {
        LOGGER_WARN(kJournalRecoveryClassName, "cannot remove " << m_journal << ": " << std::strerror(errno));
        return;
    }
    const int synced = Utilities::syncFolder(QFileInfo(m_journal).absolutePath());
    if (synced != 0)
        LOGGER_WARN(kJournalRecoveryClassName,
                    "cannot flush the folder of " << m_journal << " to disk: " << std::strerror(synced));
    step(RecoveryStep::JournalRemoved);
}

} // namespace internal
} // namespace Loading

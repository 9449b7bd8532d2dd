#include "Loading/internal/JournalRecovery.h"

#include "Loading/internal/ProjectOpening.h"

#include "Logger/Log.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/ScopeGuard.h"
#include "Utilities/SystemErrors.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/SQLite3DerivedKeys.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Loading {
namespace internal {

namespace {

const char* const kJournalRecoveryClassName = "Loading";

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

// Whether the name leads to the open file, a link at it followed as the opening followed it.
bool leadsTo(const QString& name, int descriptor)
{
    struct stat named
    {
    };
    struct stat held
    {
    };
    return ::stat(encodedPath(name).constData(), &named) == 0 && ::fstat(descriptor, &held) == 0 &&
           sameFile(named, held);
}

// Whether the entry at the name itself is the open file.
bool isAt(const QString& name, int descriptor)
{
    struct stat named
    {
    };
    struct stat held
    {
    };
    return ::lstat(encodedPath(name).constData(), &named) == 0 && ::fstat(descriptor, &held) == 0 &&
           sameFile(named, held);
}

// A copy of the open source at path, new and locked from before its first byte (the opener's alone until it holds
// the bytes, then with the source's mode); not held, with the errno value in o_code, leaving nothing at path.
vek::FileLock copyOf(int source, const QString& sourceName, const QString& path, int& o_code)
{
    struct stat status
    {
    };
    if (::fstat(source, &status) != 0) {
        o_code = errno;
        return vek::FileLock();
    }
    vek::FileLock copy = vek::FileLock::CreateExclusive(encodedPath(path).toStdString(), 0600);
    if (!copy.IsHeld()) {
        o_code = copy.GetError();
        return copy;
    }
    QString error;
    errno = 0;
    if (!Utilities::copyInto(source, sourceName, copy.GetDescriptor(), path, error)) {
        o_code = errno != 0 ? errno : EIO;
        if (isAt(path, copy.GetDescriptor()))
            ::unlink(encodedPath(path).constData());
        return vek::FileLock();
    }
    // Kept for the user when it cannot be put back; a file system that keeps no modes refuses, and that does not
    // matter.
    ::fchmod(copy.GetDescriptor(), status.st_mode & 0777);
    return copy;
}

// Where the journal's name stands now.
enum class JournalName
{
    Free,
    // Still the journal as it was copied: the opening did not use it up.
    Unchanged,
    // Another file, or the journal changed since: a write of someone else's may be under way.
    Taken,
};

JournalName journalNameOf(const QString& name, int descriptor, const struct stat& copied)
{
    struct stat named
    {
    };
    if (::lstat(encodedPath(name).constData(), &named) != 0)
        return errno == ENOENT ? JournalName::Free : JournalName::Taken;
    struct stat held
    {
    };
    const bool unchanged = ::fstat(descriptor, &held) == 0 && sameFile(named, held) && held.st_size == copied.st_size &&
                           held.st_mtim.tv_sec == copied.st_mtim.tv_sec &&
                           held.st_mtim.tv_nsec == copied.st_mtim.tv_nsec;
    return unchanged ? JournalName::Unchanged : JournalName::Taken;
}

enum class PutBack
{
    Both,
    // The journal could not go back: its copy is kept.
    PlanningOnly,
    ChangedMeanwhile,
    Failed,
};

// Puts the open file at name as a new entry, never over anything there: a link made through the descriptor, which
// leads to the file itself whatever its own name leads to now. 0 or the errno value.
int linkNew(int descriptor, const QString& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, encodedPath(name).constData(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                             : errno;
}

// A journal's header fills at least its first 512 bytes and opens with its magic: while they are unwritten (zeros),
// SQLite takes the journal for no hot one and rolls nothing of it back.
constexpr off_t kJournalHeaderSize = 512;

// Gives the journal put back the owner and group it had, as a save keeps the planning's.
void giveOwnerAndGroup(int descriptor, const QString& name, const struct stat& status)
{
    const int given = Utilities::giveOwnerAndGroup(descriptor, status.st_uid, status.st_gid);
    if (given != 0)
        LOGGER_INFO(kJournalRecoveryClassName,
                    name << " is put back with the opener's owner or group: " << std::strerror(given));
}

// Writes the copy's bytes back into the planning through its descriptor, so that it keeps its owner, group, mode and
// links.
bool writeBack(int copy, const QString& copyName, int planning, const QString& planningName)
{
    struct stat status
    {
    };
    QString error;
    if (::fstat(copy, &status) != 0 || ::ftruncate(planning, status.st_size) != 0 ||
        ::lseek(planning, 0, SEEK_SET) != 0)
        error = Utilities::describeSystemError(errno);
    else if (Utilities::copyInto(copy, copyName, planning, planningName, error))
        return true;
    LOGGER_WARN(kJournalRecoveryClassName, "cannot put back " << planningName << ": " << error);
    return false;
}

// The stem (".<uuid>") of a name of the copies' shape; empty for any other name.
QString copyStem(const QString& name)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\\.rollback(-journal)?$"));
    const QRegularExpressionMatch match = shape.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString planningCopyName(const QString& stem)
{
    return stem + QStringLiteral(".rollback");
}

QString journalCopyName(const QString& stem)
{
    return stem + QStringLiteral(".rollback-journal");
}

// The copies of a recovery that is over, held by their own locks while they are looked at; a copy that is not
// there is not held.
struct LeftCopies
{
    QString planningPath;
    vek::FileLock planning;
    QString journalPath;
    vek::FileLock journal;
};

// Every pair of copies in the folder whose locks are free. Where one of a pair is held, by a recovery under way here
// or in another process, or is no regular file, the pair is not the copies of a recovery that is over.
std::vector<LeftCopies> takeLeftCopies(const QString& folder)
{
    const QDir directory(folder);
    QStringList stems;
    const QStringList shapes{planningCopyName(QStringLiteral(".*")), journalCopyName(QStringLiteral(".*"))};
    for (const QString& name : directory.entryList(
             shapes, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString stem = copyStem(name);
        if (!stem.isEmpty() && !stems.contains(stem))
            stems << stem;
    }
    std::vector<LeftCopies> left;
    for (const QString& stem : stems) {
        LeftCopies copies;
        copies.planningPath = directory.absoluteFilePath(planningCopyName(stem));
        copies.journalPath = directory.absoluteFilePath(journalCopyName(stem));
        bool free = true;
        for (const auto& copy : {std::make_pair(&copies.planningPath, &copies.planning),
                                 std::make_pair(&copies.journalPath, &copies.journal)}) {
            struct stat status
            {
            };
            if (::lstat(encodedPath(*copy.first).constData(), &status) != 0) {
                free = errno == ENOENT;
            } else {
                // Refuses what is no regular file, and opens none in a way that could block.
                *copy.second = vek::FileLock::TryLock(encodedPath(*copy.first).toStdString());
                free = copy.second->IsHeld();
            }
            if (!free)
                break;
        }
        if (free && (copies.planning.IsHeld() || copies.journal.IsHeld()))
            left.push_back(std::move(copies));
    }
    return left;
}

bool isOwn(const vek::FileLock& file)
{
    struct stat status
    {
    };
    return !file.IsHeld() || (::fstat(file.GetDescriptor(), &status) == 0 && status.st_uid == ::geteuid());
}

// A new file at path with the bytes of the open source.
bool copyToNew(int source, const QString& sourceName, const QString& path)
{
    const int descriptor =
        ::open(encodedPath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    QString error;
    const bool copied = Utilities::copyInto(source, sourceName, descriptor, path, error);
    ::close(descriptor);
    if (!copied)
        LOGGER_WARN(kJournalRecoveryClassName, "cannot read " << sourceName << ": " << error);
    return copied;
}

vek::optional<vek::ProjectRevisionId> headOf(const QString& database, vek::SQLite3FragmentStore::OpenMode mode,
                                             std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    try {
        return vek::ProjectLog::Open(
                   vek::FragmentBasedProjectRevisionStore::Create(createFragmentStore(database, std::move(keys), mode)))
            .GetHead()
            .GetId();
    } catch (const std::exception& error) {
        LOGGER_INFO(kJournalRecoveryClassName, "no planning in " << database << ": " << error.what());
        return vek::nullopt;
    }
}

// The head revision the copies hold as an opening reads them: the journal's copy rolled into the planning's where
// that reads, else the planning's copy alone; nothing where neither reads. Read from copies of the copies in a
// private temporary folder, which leaves them as they are.
vek::optional<vek::ProjectRevisionId> revisionOf(const LeftCopies& copies,
                                                 const std::shared_ptr<vek::SQLite3DerivedKeys>& keys)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        LOGGER_WARN(kJournalRecoveryClassName, "cannot read " << copies.planningPath << ": " << scratch.errorString());
        return vek::nullopt;
    }
    const QString database = scratch.filePath(QStringLiteral("planning"));
    if (!copyToNew(copies.planning.GetDescriptor(), copies.planningPath, database))
        return vek::nullopt;
    const vek::optional<vek::ProjectRevisionId> alone =
        headOf(database, vek::SQLite3FragmentStore::OpenMode::ReadOnly, keys);
    if (!copies.journal.IsHeld() ||
        !copyToNew(copies.journal.GetDescriptor(), copies.journalPath, database + QStringLiteral("-journal")))
        return alone;
    const vek::optional<vek::ProjectRevisionId> rolled =
        headOf(database, vek::SQLite3FragmentStore::OpenMode::OpenExisting, keys);
    return rolled ? rolled : alone;
}

} // namespace

JournalRecovery::JournalRecovery(QString planning, QString journal)
{
    m_planning.path = std::move(planning);
    m_journal.path = std::move(journal);
    m_link = &linkNew;
    m_copy = [](int source, const QString& sourceName, int descriptor, const QString& destinationName, off_t from,
                off_t to, QString& error) {
        return Utilities::copyRange(source, sourceName, descriptor, destinationName, from, to, error);
    };
}

JournalRecovery::~JournalRecovery()
{
    removeCopies();
    for (const HeldFile* file : {&m_planning, &m_journal}) {
        if (file->descriptor >= 0)
            ::close(file->descriptor);
    }
}

void JournalRecovery::setLinkFunction(LinkFunction link)
{
    m_link = std::move(link);
}

void JournalRecovery::setCopyFunction(CopyFunction copy)
{
    m_copy = std::move(copy);
}

int JournalRecovery::writeJournalAnew(bool& o_nameTaken) const
{
    o_nameTaken = false;
    const QByteArray name = encodedPath(m_journal.path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        o_nameTaken = errno == EEXIST;
        LOGGER_WARN(kJournalRecoveryClassName, "cannot write " << m_journal.path << " anew: " << std::strerror(errno));
        return -1;
    }
    giveOwnerAndGroup(descriptor, m_journal.path, m_journalStatus);
    // A file system that keeps no modes refuses, and that does not matter.
    ::fchmod(descriptor, m_journalStatus.st_mode & 0777);
    // The header last, and each part on the disk before the next: a journal that a kill or a power loss cuts short
    // is no hot one, never one that SQLite rolls back in part.
    QString error;
    const auto flushed = [descriptor, &error] {
        if (::fsync(descriptor) == 0)
            return true;
        error = Utilities::describeSystemError(errno);
        return false;
    };
    const int copy = m_journalCopy.descriptor();
    if (m_copy(copy, m_journalCopy.path, descriptor, m_journal.path, kJournalHeaderSize, -1, error) && flushed() &&
        m_copy(copy, m_journalCopy.path, descriptor, m_journal.path, 0, kJournalHeaderSize, error) && flushed()) {
        const QString folder = QFileInfo(m_journal.path).absolutePath();
        const int code = Utilities::syncFolder(folder);
        // The journal is in place; only its survival of a power loss is in doubt.
        if (code != 0)
            LOGGER_WARN(kJournalRecoveryClassName,
                        "cannot flush folder " << folder << " to disk: " << std::strerror(code));
        return descriptor;
    }
    LOGGER_WARN(kJournalRecoveryClassName, "cannot write " << m_journal.path << " anew: " << error);
    if (isAt(m_journal.path, descriptor))
        ::unlink(name.constData());
    ::close(descriptor);
    return -1;
}

void JournalRecovery::removeCopies()
{
    for (const auto& copy :
         {std::make_pair(&m_journalCopy, m_journalCopyKept), std::make_pair(&m_planningCopy, m_planningCopyKept)}) {
        if (!copy.second && copy.first->descriptor() >= 0 && isAt(copy.first->path, copy.first->descriptor()))
            ::unlink(encodedPath(copy.first->path).constData());
    }
}

std::unique_ptr<JournalRecovery> JournalRecovery::prepare(const QString& path, QString& o_error)
{
    const vek::optional<std::string> found =
        vek::SQLite3FragmentStore::FindUnfinishedJournal(encodedPath(path).toStdString());
    if (!found)
        return nullptr;
    const QString journal = QFile::decodeName(QByteArray::fromStdString(*found));
    std::unique_ptr<JournalRecovery> recovery(new JournalRecovery(path, journal));

    // The opening could not roll the journal back into a planning this user may not write, nor the recovery undo
    // that: no copies are made, and the user learns which journal is in the way.
    // Not blocking: a pipe put at the name must not hold the opening up; it is refused below as no regular file.
    recovery->m_planning.descriptor = ::open(encodedPath(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (recovery->m_planning.descriptor < 0) {
        const int code = errno;
        LOGGER_WARN(kJournalRecoveryClassName, "an unfinished journal lies beside "
                                                   << path << ", which cannot be written: " << std::strerror(code));
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and the planning %2 cannot be written: %3. Move %1 away to open the "
                              "planning.")
                      .arg(shown(journal), shown(path), Utilities::describeSystemError(code));
        return nullptr;
    }
    struct stat planningStatus
    {
    };
    if (::fstat(recovery->m_planning.descriptor, &planningStatus) != 0 || !S_ISREG(planningStatus.st_mode)) {
        LOGGER_WARN(kJournalRecoveryClassName,
                    "an unfinished journal lies beside " << path << ", which is no regular file");
        o_error = QObject::tr("%1 is not a regular file.").arg(shown(path));
        return nullptr;
    }
    const int flags = ::fcntl(recovery->m_planning.descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(recovery->m_planning.descriptor, F_SETFL, flags & ~O_NONBLOCK);
    const QDir folder = QFileInfo(path).absoluteDir();
    const QString name = QStringLiteral(".%1.rollback").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    recovery->m_planningCopy.path = folder.absoluteFilePath(name);
    recovery->m_journalCopy.path = folder.absoluteFilePath(name + QStringLiteral("-journal"));
    LOGGER_INFO(kJournalRecoveryClassName, "an unfinished journal lies beside "
                                               << path << ": keeping copies of both in "
                                               << recovery->m_planningCopy.path << " and "
                                               << recovery->m_journalCopy.path << " while it opens");
    int code = 0;
    recovery->m_planningCopy.file = copyOf(recovery->m_planning.descriptor, path, recovery->m_planningCopy.path, code);
    if (!recovery->m_planningCopy.file.IsHeld()) {
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and no copy of the planning can be kept first: %2.")
                      .arg(shown(journal), Utilities::describeSystemError(code));
        return nullptr;
    }
    recovery->m_journal.descriptor =
        ::open(encodedPath(journal).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    code = recovery->m_journal.descriptor < 0 ? errno : 0;
    if (code == 0 && ::fstat(recovery->m_journal.descriptor, &recovery->m_journalStatus) != 0)
        code = errno;
    if (code == 0 && !S_ISREG(recovery->m_journalStatus.st_mode))
        code = EINVAL;
    if (code == 0)
        recovery->m_journalCopy.file =
            copyOf(recovery->m_journal.descriptor, journal, recovery->m_journalCopy.path, code);
    if (!recovery->m_journalCopy.file.IsHeld()) {
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and no copy of it can be kept first: %2.")
                      .arg(shown(journal), Utilities::describeSystemError(code));
        return nullptr;
    }
    return recovery;
}

QString JournalRecovery::restore()
{
    // Only into the file that was copied and only while its name still leads to it, and only while no other journal
    // took the journal's name: what a colleague's save or write put there since stays, and so does a link's target.
    const auto putBack = [this] {
        const JournalName journalName = journalNameOf(m_journal.path, m_journal.descriptor, m_journalStatus);
        if (!leadsTo(m_planning.path, m_planning.descriptor) || journalName == JournalName::Taken)
            return PutBack::ChangedMeanwhile;
        // What stands at the journal's name as it was put back: its copy linked there, or a file written anew.
        int journalPutBack = -1;
        int journalWritten = -1;
        const Utilities::ScopeGuard closeWritten([&journalWritten] {
            if (journalWritten >= 0)
                ::close(journalWritten);
        });
        if (journalName == JournalName::Free) {
            giveOwnerAndGroup(m_journalCopy.descriptor(), m_journal.path, m_journalStatus);
            const int code = m_link(m_journalCopy.descriptor(), m_journal.path);
            if (code == EEXIST)
                return PutBack::ChangedMeanwhile;
            if (code == 0) {
                journalPutBack = m_journalCopy.descriptor();
            } else {
                LOGGER_INFO(kJournalRecoveryClassName, "cannot link " << m_journal.path
                                                                      << " back: " << std::strerror(code)
                                                                      << "; writing it anew from its copy");
                bool nameTaken = false;
                journalWritten = writeJournalAnew(nameTaken);
                if (nameTaken)
                    return PutBack::ChangedMeanwhile;
                journalPutBack = journalWritten;
            }
        }
        // The planning still goes back where the journal could not: the journal rolled into it may be another
        // file's, and its copy is kept.
        if (writeBack(m_planningCopy.descriptor(), m_planningCopy.path, m_planning.descriptor, m_planning.path))
            return journalName == JournalName::Free && journalPutBack < 0 ? PutBack::PlanningOnly : PutBack::Both;
        // A journal beside a planning that is not as it was would be rolled into it at the next opening.
        if (journalPutBack >= 0 && isAt(m_journal.path, journalPutBack))
            ::unlink(encodedPath(m_journal.path).constData());
        return PutBack::Failed;
    };

    switch (putBack()) {
    case PutBack::Both:
        removeCopies();
        LOGGER_WARN(kJournalRecoveryClassName,
                    "put back " << m_planning.path << " and " << m_journal.path << " as they were");
        return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                           "applied to it: the change may belong to another file. Both files were put back as they "
                           "were.")
            .arg(shown(m_planning.path), shown(m_journal.path));
    case PutBack::PlanningOnly:
        m_journalCopyKept = true;
        removeCopies();
        LOGGER_ERROR(kJournalRecoveryClassName, "put back " << m_planning.path << " as it was; " << m_journal.path
                                                            << " is kept in " << m_journalCopy.path);
        return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                           "applied to it: the change may belong to another file. The planning was put back as it "
                           "was; the change could not be put back beside it and is kept as it was in %3.")
            .arg(shown(m_planning.path), shown(m_journal.path), shown(m_journalCopy.path));
    case PutBack::ChangedMeanwhile:
        m_planningCopyKept = true;
        m_journalCopyKept = true;
        LOGGER_ERROR(kJournalRecoveryClassName, "not putting back " << m_planning.path << " and " << m_journal.path
                                                                    << ", changed meanwhile; they are kept in "
                                                                    << m_planningCopy.path << " and "
                                                                    << m_journalCopy.path);
        return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                           "applied to it, and the planning at that name changed meanwhile, so the two were not put "
                           "back. They are kept as they were in %3 and %4.")
            .arg(shown(m_planning.path), shown(m_journal.path), shown(m_planningCopy.path), shown(m_journalCopy.path));
    case PutBack::Failed:
        break;
    }
    m_planningCopyKept = true;
    m_journalCopyKept = true;
    LOGGER_ERROR(kJournalRecoveryClassName, "cannot put back " << m_planning.path << " and " << m_journal.path
                                                               << "; they are kept in " << m_planningCopy.path
                                                               << " and " << m_journalCopy.path);
    return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to "
                       "it, and the two could not be put back. They are kept as they were in %3 and %4.")
        .arg(shown(m_planning.path), shown(m_journal.path), shown(m_planningCopy.path), shown(m_journalCopy.path));
}

void JournalRecovery::removeNeedlessCopies(const QString& path, int planning,
                                           const vek::ProjectRevisionStore& revisions,
                                           std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    std::vector<LeftCopies> left = takeLeftCopies(QFileInfo(path).absolutePath());
    if (left.empty())
        return;
    const vek::optional<vek::SQLite3DerivedKeys::Salt> salt = vek::SQLite3DerivedKeys::ReadSalt(planning);
    for (const LeftCopies& copies : left) {
        if (!copies.planning.IsHeld()) {
            LOGGER_INFO(kJournalRecoveryClassName,
                        "keeping " << copies.journalPath << ", a journal's copy without its planning's");
            continue;
        }
        // Another planning's copies are for its openings to judge: a planning keeps its salt through every save.
        const vek::optional<vek::SQLite3DerivedKeys::Salt> copied =
            vek::SQLite3DerivedKeys::ReadSalt(copies.planning.GetDescriptor());
        if (!salt || !copied || *copied != *salt)
            continue;
        if (!isOwn(copies.planning) || !isOwn(copies.journal)) {
            LOGGER_INFO(kJournalRecoveryClassName,
                        "keeping " << copies.planningPath << " and its journal's copy, another user's");
            continue;
        }
        const vek::optional<vek::ProjectRevisionId> held = revisionOf(copies, keys);
        bool holds = false;
        try {
            holds = held && revisions.HasRevisionWithId(*held);
        } catch (const std::exception& error) {
            LOGGER_WARN(kJournalRecoveryClassName, "cannot read the revisions of " << path << ": " << error.what());
        }
        if (!holds) {
            LOGGER_WARN(kJournalRecoveryClassName,
                        "keeping " << copies.planningPath << " and " << copies.journalPath << ": "
                                   << (held ? path + QStringLiteral(" does not hold their revision ") +
                                                  QString::fromStdString(held->ToString())
                                            : QStringLiteral("no planning can be read from them")));
            continue;
        }
        for (const auto& copy : {std::make_pair(&copies.journalPath, &copies.journal),
                                 std::make_pair(&copies.planningPath, &copies.planning)}) {
            if (copy.second->IsHeld() && isAt(*copy.first, copy.second->GetDescriptor()))
                ::unlink(encodedPath(*copy.first).constData());
        }
        LOGGER_INFO(kJournalRecoveryClassName, "removed " << copies.planningPath << " and " << copies.journalPath
                                                          << ", whose revision " << held->ToString() << " " << path
                                                          << " holds");
    }
}

QStringList JournalRecovery::findKeptCopies(const QString& path)
{
    QStringList kept;
    for (const LeftCopies& copies : takeLeftCopies(QFileInfo(path).absolutePath())) {
        if (copies.planning.IsHeld())
            kept << shown(copies.planningPath);
        if (copies.journal.IsHeld())
            kept << shown(copies.journalPath);
    }
    return kept;
}

} // namespace internal
} // namespace Loading

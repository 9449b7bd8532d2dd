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

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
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

// Up to size bytes of the open file from offset on, fewer only at its end; -1 where it cannot be read.
ssize_t readAt(int descriptor, char* bytes, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(descriptor, bytes + done, size - done, offset + off_t(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += std::size_t(count);
    }
    return ssize_t(done);
}

constexpr std::size_t kCompareChunk = 1 << 20;

// Whether the second open file holds, from offset from up to its end, the bytes that the first holds at the same
// offsets, and no more than the first; with zerosBefore, bytes before that offset that it has are all zero.
bool holdsBytesOf(int first, int second, off_t from, bool zerosBefore)
{
    struct stat firstStatus
    {
    };
    struct stat secondStatus
    {
    };
    if (::fstat(first, &firstStatus) != 0 || ::fstat(second, &secondStatus) != 0 ||
        secondStatus.st_size > firstStatus.st_size)
        return false;
    std::vector<char> left(kCompareChunk);
    std::vector<char> right(kCompareChunk);
    if (zerosBefore) {
        const ssize_t count = readAt(second, right.data(), std::size_t(std::min(from, secondStatus.st_size)), 0);
        if (count < 0 || std::any_of(right.begin(), right.begin() + count, [](char byte) { return byte != 0; }))
            return false;
    }
    for (off_t offset = from; offset < secondStatus.st_size;) {
        const std::size_t wanted = std::size_t(std::min(off_t(kCompareChunk), secondStatus.st_size - offset));
        const ssize_t leftCount = readAt(first, left.data(), wanted, offset);
        const ssize_t rightCount = readAt(second, right.data(), wanted, offset);
        if (leftCount != ssize_t(wanted) || rightCount != ssize_t(wanted) ||
            std::memcmp(left.data(), right.data(), wanted) != 0)
            return false;
        offset += off_t(wanted);
    }
    return true;
}

// Whether the two open files hold the same bytes.
bool sameBytes(int first, int second)
{
    struct stat firstStatus
    {
    };
    struct stat secondStatus
    {
    };
    return ::fstat(first, &firstStatus) == 0 && ::fstat(second, &secondStatus) == 0 &&
           firstStatus.st_size == secondStatus.st_size && holdsBytesOf(first, second, 0, false);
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

// Puts the open file at name as a new entry, never over anything there: a link made through the descriptor, which
// leads to the file itself whatever its own name leads to now. 0 or the errno value.
int linkNew(int descriptor, const QString& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, encodedPath(name).constData(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                             : errno;
}

int syncFile(int descriptor)
{
    return ::fsync(descriptor) == 0 ? 0 : errno;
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

void syncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const int code = Utilities::syncFolder(folder);
    // What was put in place is there; only its survival of a power loss is in doubt.
    if (code != 0)
        LOGGER_WARN(kJournalRecoveryClassName, "cannot flush folder " << folder << " to disk: " << std::strerror(code));
}

// The mark of the planning's file name in its copies' names: what ties them to it, whatever its folder is called.
QString nameMarkOf(const QString& path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(encodedPath(QFileInfo(path).fileName()), QCryptographicHash::Sha256).toHex().left(16));
}

QString inodeMarkOf(ino_t inode)
{
    return QStringLiteral("%1").arg(qulonglong(inode), 16, 16, QLatin1Char('0'));
}

// The name shared by a pair of copies, and the marks of the planning they were made for; copies made before names
// carried marks have none.
struct CopyStem
{
    QString stem;
    QString nameMark;
    QString inodeMark;
};

// The stem of a name of the copies' shape; empty for any other name.
CopyStem copyStem(const QString& name)
{
    static const QRegularExpression shape(
        QStringLiteral("^(\\.(?:([0-9a-f]{16})\\.([0-9a-f]{16})\\.)?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                       "[0-9a-f]{12})\\.rollback(-journal)?$"));
    const QRegularExpressionMatch match = shape.match(name);
    if (!match.hasMatch())
        return CopyStem();
    return CopyStem{match.captured(1), match.captured(2), match.captured(3)};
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
    CopyStem stem;
    QString planningPath;
    vek::FileLock planning;
    QString journalPath;
    vek::FileLock journal;

    bool madeFor(const QString& path) const { return !stem.nameMark.isEmpty() && stem.nameMark == nameMarkOf(path); }
};

// Every pair of copies in the folder whose locks are free. Where one of a pair is held, by a recovery under way here
// or in another process, or is no regular file, the pair is not the copies of a recovery that is over.
std::vector<LeftCopies> takeLeftCopies(const QString& folder)
{
    const QDir directory(folder);
    std::vector<CopyStem> stems;
    const QStringList shapes{planningCopyName(QStringLiteral(".*")), journalCopyName(QStringLiteral(".*"))};
    for (const QString& name : directory.entryList(
             shapes, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        const CopyStem stem = copyStem(name);
        if (!stem.stem.isEmpty() && std::none_of(stems.begin(), stems.end(),
                                                 [&stem](const CopyStem& known) { return known.stem == stem.stem; }))
            stems.push_back(stem);
    }
    std::vector<LeftCopies> left;
    for (const CopyStem& stem : stems) {
        LeftCopies copies;
        copies.stem = stem;
        copies.planningPath = directory.absoluteFilePath(planningCopyName(stem.stem));
        copies.journalPath = directory.absoluteFilePath(journalCopyName(stem.stem));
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

// The left copies made for the planning at path.
std::vector<LeftCopies> takeLeftCopiesOf(const QString& path)
{
    std::vector<LeftCopies> left = takeLeftCopies(QFileInfo(path).absolutePath());
    left.erase(
        std::remove_if(left.begin(), left.end(), [&path](const LeftCopies& copies) { return !copies.madeFor(path); }),
        left.end());
    return left;
}

bool isOwn(const vek::FileLock& file)
{
    struct stat status
    {
    };
    return !file.IsHeld() || (::fstat(file.GetDescriptor(), &status) == 0 && status.st_uid == ::geteuid());
}

// A new file at path with the bytes of the open source, not flushed: a scratch file, gone before any power loss
// could matter.
bool copyToNew(int source, const QString& sourceName, const QString& path)
{
    const int descriptor =
        ::open(encodedPath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    QString error;
    const bool copied = Utilities::copyRange(source, sourceName, descriptor, path, 0, -1, error);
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

// The head revision that a planning and the journal beside it hold as an opening reads them: the journal rolled into
// the planning where that reads, else the planning alone; nothing where neither reads. Read from copies in a private
// temporary folder, which leaves the files as they are.
vek::optional<vek::ProjectRevisionId> revisionOf(int planning, const QString& planningName, int journal,
                                                 const QString& journalName,
                                                 const std::shared_ptr<vek::SQLite3DerivedKeys>& keys)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid()) {
        LOGGER_WARN(kJournalRecoveryClassName, "cannot read " << planningName << ": " << scratch.errorString());
        return vek::nullopt;
    }
    const QString database = scratch.filePath(QStringLiteral("planning"));
    if (!copyToNew(planning, planningName, database))
        return vek::nullopt;
    const vek::optional<vek::ProjectRevisionId> alone =
        headOf(database, vek::SQLite3FragmentStore::OpenMode::ReadOnly, keys);
    if (journal < 0 || !copyToNew(journal, journalName, database + QStringLiteral("-journal")))
        return alone;
    const vek::optional<vek::ProjectRevisionId> rolled =
        headOf(database, vek::SQLite3FragmentStore::OpenMode::OpenExisting, keys);
    return rolled ? rolled : alone;
}

vek::optional<vek::ProjectRevisionId> revisionOf(const LeftCopies& copies,
                                                 const std::shared_ptr<vek::SQLite3DerivedKeys>& keys)
{
    return revisionOf(copies.planning.GetDescriptor(), copies.planningPath, copies.journal.GetDescriptor(),
                      copies.journalPath, keys);
}

// When the copy's bytes were written: the older of two pairs began from the older state of the planning.
struct timespec writtenAt(const vek::FileLock& copy)
{
    struct stat status
    {
    };
    return ::fstat(copy.GetDescriptor(), &status) == 0 ? status.st_mtim : timespec{};
}

void removeCopy(const QString& path, const vek::FileLock& copy)
{
    if (copy.IsHeld() && isAt(path, copy.GetDescriptor()))
        ::unlink(encodedPath(path).constData());
}

// The journal at the name, opened for reading where it is a regular file (never through a link, never waiting); -1
// with o_free where nothing is there.
int openJournalAt(const QString& name, bool& o_free)
{
    o_free = false;
    const int descriptor = ::open(encodedPath(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        o_free = errno == ENOENT;
        return -1;
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

JournalRecovery::JournalRecovery(QString planning, QString journal, const RecoveryOptions& options)
{
    m_planning.path = std::move(planning);
    m_journal.path = std::move(journal);
    m_link = options.link ? options.link : LinkFunction(&linkNew);
    m_copy = options.copy
                 ? options.copy
                 : CopyFunction([](int source, const QString& sourceName, int descriptor,
                                   const QString& destinationName, off_t from, off_t to, QString& error) {
                       return Utilities::copyRange(source, sourceName, descriptor, destinationName, from, to, error);
                   });
    m_sync = options.sync ? options.sync : RecoveryOptions::SyncFunction(&syncFile);
    m_step = options.step;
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

void JournalRecovery::step(RecoveryStep reached) const
{
    if (m_step)
        m_step(reached);
}

int JournalRecovery::writeJournalAnew(bool& o_nameTaken) const
{
    o_nameTaken = false;
    const QByteArray name = encodedPath(m_journal.path);
    // Read back too: it is said to be put back only once it holds the bytes of its copy.
    const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    const auto flushed = [this, descriptor, &error] {
        const int code = m_sync(descriptor);
        if (code == 0)
            return true;
        error = Utilities::describeSystemError(code);
        return false;
    };
    const int copy = m_journalCopy.descriptor();
    const auto reached = [this](RecoveryStep done) {
        step(done);
        return true;
    };
    if (m_copy(copy, m_journalCopy.path, descriptor, m_journal.path, kJournalHeaderSize, -1, error) &&
        reached(RecoveryStep::JournalBodyWritten) && flushed() && reached(RecoveryStep::JournalBodySynced) &&
        m_copy(copy, m_journalCopy.path, descriptor, m_journal.path, 0, kJournalHeaderSize, error) &&
        reached(RecoveryStep::JournalHeaderWritten) && flushed()) {
        syncFolderOf(m_journal.path);
        step(RecoveryStep::JournalWritten);
        if (sameBytes(copy, descriptor))
            return descriptor;
        error = QStringLiteral("its bytes are not those of its copy");
    }
    LOGGER_WARN(kJournalRecoveryClassName, "cannot write " << m_journal.path << " anew: " << error);
    if (isAt(m_journal.path, descriptor))
        ::unlink(name.constData());
    ::close(descriptor);
    return -1;
}

bool JournalRecovery::writeBack() const
{
    const int copy = m_planningCopy.descriptor();
    const int planning = m_planning.descriptor;
    struct stat status
    {
    };
    QString error;
    if (::fstat(copy, &status) != 0 || ::ftruncate(planning, status.st_size) != 0) {
        error = Utilities::describeSystemError(errno);
    } else {
        step(RecoveryStep::PlanningTruncated);
        const auto chunk = [this] {
            step(RecoveryStep::PlanningChunk);
            return false;
        };
        if (Utilities::copyInto(copy, m_planningCopy.path, planning, m_planning.path, error, chunk)) {
            step(RecoveryStep::PlanningWritten);
            // Put back only where its name leads to the bytes copied.
            if (leadsTo(m_planning.path, planning) && sameBytes(copy, planning))
                return true;
            error = QStringLiteral("what its name leads to does not hold the bytes of its copy");
        }
    }
    LOGGER_WARN(kJournalRecoveryClassName, "cannot put back " << m_planning.path << ": " << error);
    return false;
}

void JournalRecovery::removeCopies()
{
    if (!m_journalCopyKept && m_journalCopy.descriptor() >= 0 && isAt(m_journalCopy.path, m_journalCopy.descriptor())) {
        ::unlink(encodedPath(m_journalCopy.path).constData());
        step(RecoveryStep::JournalCopyRemoved);
    }
    if (!m_planningCopyKept && m_planningCopy.descriptor() >= 0 &&
        isAt(m_planningCopy.path, m_planningCopy.descriptor())) {
        ::unlink(encodedPath(m_planningCopy.path).constData());
        step(RecoveryStep::PlanningCopyRemoved);
    }
}

JournalRecovery::JournalName JournalRecovery::journalName() const
{
    bool free = false;
    const int named = openJournalAt(m_journal.path, free);
    if (free)
        return JournalName::Free;
    if (named < 0)
        return JournalName::Taken;
    const Utilities::ScopeGuard closeNamed([named] { ::close(named); });
    struct stat held
    {
    };
    if (!m_adopted) {
        // Still the file copied, as it was copied.
        struct stat now
        {
        };
        const bool unchanged = ::fstat(named, &now) == 0 && ::fstat(m_journal.descriptor, &held) == 0 &&
                               sameFile(now, held) && held.st_size == m_journalStatus.st_size &&
                               held.st_mtim.tv_sec == m_journalStatus.st_mtim.tv_sec &&
                               held.st_mtim.tv_nsec == m_journalStatus.st_mtim.tv_nsec;
        return unchanged ? JournalName::Unchanged : JournalName::Taken;
    }
    // An opening that died copied the journal: only the bytes at its name tell what it left there.
    const int copy = m_journalCopy.descriptor();
    if (sameBytes(copy, named))
        return JournalName::Unchanged;
    // Written anew body first: a header still unwritten, and no byte that the copy does not hold.
    return holdsBytesOf(copy, named, kJournalHeaderSize, true) ? JournalName::Begun : JournalName::Taken;
}

JournalRecovery::PutBack JournalRecovery::putBack()
{
    // Only into the file that was copied and only while its name still leads to it, and only while no other journal
    // took the journal's name: what a colleague's save or write put there since stays, and so does a link's target.
    // An opening that died left the planning unreadable whatever took the journal's name since: it goes back alone.
    if (!leadsTo(m_planning.path, m_planning.descriptor))
        return PutBack::ChangedMeanwhile;
    JournalName name = m_journalCopy.descriptor() < 0 ? JournalName::Unchanged : journalName();
    if (name == JournalName::Taken && !m_adopted)
        return PutBack::ChangedMeanwhile;
    if (name == JournalName::Begun) {
        bool free = false;
        const int begun = openJournalAt(m_journal.path, free);
        if (begun >= 0) {
            if (isAt(m_journal.path, begun) && ::unlink(encodedPath(m_journal.path).constData()) == 0)
                name = JournalName::Free;
            ::close(begun);
        }
        if (name != JournalName::Free)
            name = JournalName::Taken;
    }
    // What stands at the journal's name as it was put back: its copy linked there, or a file written anew.
    int journalPutBack = -1;
    int journalWritten = -1;
    const Utilities::ScopeGuard closeWritten([&journalWritten] {
        if (journalWritten >= 0)
            ::close(journalWritten);
    });
    if (name == JournalName::Free) {
        giveOwnerAndGroup(m_journalCopy.descriptor(), m_journal.path, m_journalStatus);
        const int code = m_link(m_journalCopy.descriptor(), m_journal.path);
        if (code == EEXIST && !m_adopted)
            return PutBack::ChangedMeanwhile;
        if (code == 0) {
            journalPutBack = m_journalCopy.descriptor();
            step(RecoveryStep::JournalLinked);
            syncFolderOf(m_journal.path);
        } else if (code != EEXIST) {
            LOGGER_INFO(kJournalRecoveryClassName, "cannot link " << m_journal.path << " back: " << std::strerror(code)
                                                                  << "; writing it anew from its copy");
            bool nameTaken = false;
            journalWritten = writeJournalAnew(nameTaken);
            if (nameTaken && !m_adopted)
                return PutBack::ChangedMeanwhile;
            journalPutBack = journalWritten;
        }
    }
    // The planning still goes back where the journal could not: the journal rolled into it may be another file's, and
    // its copy is kept.
    if (writeBack()) {
        const bool journalBack =
            name == JournalName::Unchanged || (journalPutBack >= 0 && isAt(m_journal.path, journalPutBack));
        return journalBack ? PutBack::Both : PutBack::PlanningOnly;
    }
    // A journal beside a planning that is not as it was would be rolled into it at the next opening.
    if (journalPutBack >= 0 && isAt(m_journal.path, journalPutBack))
        ::unlink(encodedPath(m_journal.path).constData());
    return PutBack::Failed;
}

std::unique_ptr<JournalRecovery> JournalRecovery::prepare(const QString& path, const RecoveryOptions& options,
                                                          QString& o_error)
{
    const vek::optional<std::string> found =
        vek::SQLite3FragmentStore::FindUnfinishedJournal(encodedPath(path).toStdString());
    if (!found)
        return nullptr;
    const QString journal = QFile::decodeName(QByteArray::fromStdString(*found));
    std::unique_ptr<JournalRecovery> recovery(new JournalRecovery(path, journal, options));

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
    // Marked with the planning's name and its file, which tell later openings whose copies they are.
    const QString name = QStringLiteral(".%1.%2.%3.rollback")
                             .arg(nameMarkOf(path), inodeMarkOf(planningStatus.st_ino),
                                  QUuid::createUuid().toString(QUuid::WithoutBraces));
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
    step(RecoveryStep::Restoring);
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

bool JournalRecovery::finishLeftRecoveries(const QString& path, const RecoveryOptions& options,
                                           const std::shared_ptr<vek::SQLite3DerivedKeys>& keys)
{
    std::vector<LeftCopies> left = takeLeftCopiesOf(path);
    if (left.empty())
        return false;
    // The oldest first: a later opening that died began from what an earlier one left.
    std::stable_sort(left.begin(), left.end(), [](const LeftCopies& first, const LeftCopies& second) {
        const timespec a = writtenAt(first.planning);
        const timespec b = writtenAt(second.planning);
        return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
    });
    const QString journal = path + QStringLiteral("-journal");
    for (LeftCopies& copies : left) {
        // A journal's copy alone is what was left once the planning went back.
        if (!copies.planning.IsHeld())
            continue;
        if (!isOwn(copies.planning) || !isOwn(copies.journal)) {
            LOGGER_INFO(kJournalRecoveryClassName,
                        "leaving " << copies.planningPath << " and its journal's copy alone, another user's");
            continue;
        }
        // As the recovery opens it: through the user's own link to the planning too, and not waiting on a pipe.
        const int planning = ::open(encodedPath(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (planning < 0) {
            LOGGER_WARN(kJournalRecoveryClassName, "cannot finish putting back " << path << " from "
                                                                                 << copies.planningPath << ": "
                                                                                 << std::strerror(errno));
            break;
        }
        Utilities::ScopeGuard closePlanning([planning] { ::close(planning); });
        struct stat status
        {
        };
        if (::fstat(planning, &status) != 0 || !S_ISREG(status.st_mode))
            break;
        // A file saved at the name since (saves replace the file) is not the one the copies were made of.
        if (copies.stem.inodeMark != inodeMarkOf(status.st_ino))
            continue;
        // Unchanged in place since the copies were made: no opening rolled anything into it, and the copies are
        // judged once it opens. Where the journal's name holds the journal's copy too, the copies keep nothing else.
        if (sameBytes(copies.planning.GetDescriptor(), planning)) {
            bool free = false;
            const int named = copies.journal.IsHeld() ? openJournalAt(journal, free) : -1;
            const bool journalThere =
                !copies.journal.IsHeld() || (named >= 0 && sameBytes(copies.journal.GetDescriptor(), named));
            if (named >= 0)
                ::close(named);
            if (journalThere) {
                removeCopy(copies.journalPath, copies.journal);
                removeCopy(copies.planningPath, copies.planning);
                LOGGER_INFO(kJournalRecoveryClassName, "removed " << copies.planningPath << " and "
                                                                  << copies.journalPath << ", which " << path
                                                                  << " and its journal hold");
            }
            continue;
        }
        // Only a planning that does not open as it is needs them: one that opens judges them once it has.
        bool journalFree = false;
        const int named = openJournalAt(journal, journalFree);
        const bool opens = revisionOf(planning, path, named, journal, keys).has_value();
        if (named >= 0)
            ::close(named);
        if (opens)
            continue;
        if (!revisionOf(copies, keys)) {
            LOGGER_WARN(kJournalRecoveryClassName,
                        "keeping " << copies.planningPath << ": no planning can be read from it");
            continue;
        }
        LOGGER_WARN(kJournalRecoveryClassName, "an opening of " << path << " died while putting it back: finishing "
                                                                << "that from " << copies.planningPath);
        std::unique_ptr<JournalRecovery> recovery(new JournalRecovery(path, journal, options));
        recovery->m_adopted = true;
        recovery->m_planning.descriptor = planning;
        closePlanning.disarm();
        const int flags = ::fcntl(planning, F_GETFL);
        if (flags >= 0)
            ::fcntl(planning, F_SETFL, flags & ~O_NONBLOCK);
        recovery->m_planningCopy.path = copies.planningPath;
        recovery->m_planningCopy.file = std::move(copies.planning);
        recovery->m_journalCopy.path = copies.journalPath;
        recovery->m_journalCopy.file = std::move(copies.journal);
        if (recovery->m_journalCopy.descriptor() >= 0)
            ::fstat(recovery->m_journalCopy.descriptor(), &recovery->m_journalStatus);
        switch (recovery->putBack()) {
        case PutBack::Both:
            LOGGER_WARN(kJournalRecoveryClassName, "put back " << path << " and its journal as they were before that "
                                                               << "opening");
            break;
        case PutBack::PlanningOnly:
            recovery->m_journalCopyKept = true;
            LOGGER_ERROR(kJournalRecoveryClassName, "put back " << path << " as it was before that opening; the "
                                                                << "journal it held is kept in "
                                                                << recovery->m_journalCopy.path);
            break;
        case PutBack::ChangedMeanwhile:
        case PutBack::Failed:
            recovery->m_planningCopyKept = true;
            recovery->m_journalCopyKept = true;
            LOGGER_ERROR(kJournalRecoveryClassName, "cannot finish putting back "
                                                        << path << "; kept in " << recovery->m_planningCopy.path
                                                        << " and " << recovery->m_journalCopy.path);
            break;
        }
        // One pair put back: the planning changed again, and the other copies are judged as any.
        break;
    }
    // What is left once the locks taken here are let go.
    left.clear();
    return !takeLeftCopiesOf(path).empty();
}

void JournalRecovery::removeNeedlessCopies(const QString& path, int planning,
                                           const vek::ProjectRevisionStore& revisions,
                                           std::shared_ptr<vek::SQLite3DerivedKeys> keys)
{
    std::vector<LeftCopies> left = takeLeftCopiesOf(path);
    if (left.empty())
        return;
    const vek::optional<vek::SQLite3DerivedKeys::Salt> salt = vek::SQLite3DerivedKeys::ReadSalt(planning);
    for (const LeftCopies& copies : left) {
        if (!copies.planning.IsHeld()) {
            LOGGER_INFO(kJournalRecoveryClassName,
                        "keeping " << copies.journalPath << ", a journal's copy without its planning's");
            continue;
        }
        // Another planning than the one at the name now can hold none of their revisions.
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
        removeCopy(copies.journalPath, copies.journal);
        removeCopy(copies.planningPath, copies.planning);
        LOGGER_INFO(kJournalRecoveryClassName, "removed " << copies.planningPath << " and " << copies.journalPath
                                                          << ", whose revision " << held->ToString() << " " << path
                                                          << " holds");
    }
}

QString JournalRecovery::describeKeptCopies(const QString& path)
{
    QStringList sentences;
    QStringList unmarked;
    for (const LeftCopies& copies : takeLeftCopies(QFileInfo(path).absolutePath())) {
        if (copies.stem.nameMark.isEmpty()) {
            for (const auto& copy : {std::make_pair(&copies.planningPath, &copies.planning),
                                     std::make_pair(&copies.journalPath, &copies.journal)}) {
                if (copy.second->IsHeld())
                    unmarked << shown(*copy.first);
            }
            continue;
        }
        if (!copies.madeFor(path))
            continue;
        if (copies.planning.IsHeld() && copies.journal.IsHeld())
            sentences << QObject::tr("An earlier opening kept the planning as it was in %1 and the unfinished change "
                                     "that lay beside it in %2.")
                             .arg(shown(copies.planningPath), shown(copies.journalPath));
        else if (copies.planning.IsHeld())
            sentences
                << QObject::tr("An earlier opening kept the planning as it was in %1.").arg(shown(copies.planningPath));
        else
            sentences << QObject::tr("An earlier opening kept the unfinished change that lay beside the planning in "
                                     "%1.")
                             .arg(shown(copies.journalPath));
    }
    if (!unmarked.isEmpty())
        sentences << QObject::tr("Copies that an earlier opening kept of a planning in this folder as it was lie "
                                 "beside it: %1.")
                         .arg(unmarked.join(QStringLiteral(", ")));
    return sentences.join(QLatin1Char(' '));
}

} // namespace internal
} // namespace Loading

#include "Loading/internal/JournalRecovery.h"

#include "Logger/Log.h"
#include "Utilities/FileReplacement.h"
#include "Utilities/SystemErrors.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Loading {
namespace internal {

namespace {

const char* const kJournalRecoveryClassName = "Loading";

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A copy of source at destination (new, the user's alone until its mode follows the source's); false with the errno
// value in o_code, leaving no destination behind.
bool copyFile(const QString& source, const QString& destination, int& o_code)
{
    const QByteArray native = QFile::encodeName(destination);
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(source).constData(), &status) != 0) {
        o_code = errno;
        return false;
    }
    const int descriptor = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        o_code = errno;
        return false;
    }
    QString error;
    const bool copied = Utilities::copyInto(source, descriptor, destination, error);
    o_code = errno;
    // The journal put back with its own mode; a file system that keeps none refuses, and that does not matter.
    ::fchmod(descriptor, status.st_mode & 0777);
    ::close(descriptor);
    if (!copied) {
        ::unlink(native.constData());
        if (o_code == 0)
            o_code = EIO;
        return false;
    }
    return true;
}

// Writes the copy's bytes back into the file itself, so that it keeps its owner, group, mode and links.
bool writeBack(const QString& copy, const QString& file)
{
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    QString error;
    const bool written = Utilities::copyInto(copy, descriptor, file, error);
    ::close(descriptor);
    if (!written)
        LOGGER_WARN(kJournalRecoveryClassName, "cannot put back " << file << ": " << error);
    return written;
}

} // namespace

JournalRecovery::JournalRecovery(QString planning, QString journal, QString planningCopy, QString journalCopy)
    : m_planning(std::move(planning)), m_journal(std::move(journal)), m_planningCopy(std::move(planningCopy)),
      m_journalCopy(std::move(journalCopy))
{
}

JournalRecovery::~JournalRecovery()
{
    for (const QString& copy : {m_planningCopy, m_journalCopy}) {
        if (!copy.isEmpty())
            ::unlink(QFile::encodeName(copy).constData());
    }
}

std::unique_ptr<JournalRecovery> JournalRecovery::prepare(const QString& path, QString& o_error)
{
    const vek::optional<std::string> found =
        vek::SQLite3FragmentStore::FindUnfinishedJournal(QFile::encodeName(path).toStdString());
    if (!found)
        return nullptr;
    const QString journal = QFile::decodeName(QByteArray::fromStdString(*found));
    const QDir folder = QFileInfo(path).absoluteDir();
    const QString name = QStringLiteral(".%1.rollback").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString planningCopy = folder.absoluteFilePath(name);
    const QString journalCopy = folder.absoluteFilePath(name + QStringLiteral("-journal"));
    LOGGER_INFO(kJournalRecoveryClassName, "an unfinished journal lies beside " << path << ": keeping copies of both in "
                                                                                << planningCopy << " and "
                                                                                << journalCopy << " while it opens");
    int code = 0;
    if (!copyFile(path, planningCopy, code)) {
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and no copy of the planning can be kept first: %2.")
                      .arg(shown(journal), Utilities::describeSystemError(code));
        return nullptr;
    }
    if (!copyFile(journal, journalCopy, code)) {
        ::unlink(QFile::encodeName(planningCopy).constData());
        o_error = QObject::tr("%1 beside the planning holds an unfinished change, which opening the planning would "
                              "apply to it, and no copy of it can be kept first: %2.")
                      .arg(shown(journal), Utilities::describeSystemError(code));
        return nullptr;
    }
    return std::unique_ptr<JournalRecovery>(new JournalRecovery(path, journal, planningCopy, journalCopy));
}

QString JournalRecovery::restore()
{
    const bool planningBack = writeBack(m_planningCopy, m_planning);
    const bool journalBack = planningBack && std::rename(QFile::encodeName(m_journalCopy).constData(),
                                                         QFile::encodeName(m_journal).constData()) == 0;
    if (planningBack && journalBack) {
        ::unlink(QFile::encodeName(m_planningCopy).constData());
        m_planningCopy.clear();
        m_journalCopy.clear();
        LOGGER_WARN(kJournalRecoveryClassName, "put back " << m_planning << " and " << m_journal << " as they were");
        return QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it holds "
                           "applied to it: the change may belong to another file. Both files were put back as they "
                           "were.")
            .arg(shown(m_planning), shown(m_journal));
    }
    LOGGER_ERROR(kJournalRecoveryClassName, "cannot put back " << m_planning << " and " << m_journal
                                                               << "; they are kept in " << m_planningCopy << " and "
                                                               << m_journalCopy);
    const QString kept = QObject::tr("The planning %1 cannot be opened with the unfinished change that %2 beside it "
                                     "holds applied to it, and the two could not be put back. They are kept as they "
                                     "were in %3 and %4.")
                             .arg(shown(m_planning), shown(m_journal), shown(m_planningCopy), shown(m_journalCopy));
    // Kept for the user: the copies are all that is left of the planning as it was.
    m_planningCopy.clear();
    m_journalCopy.clear();
    return kept;
}

} // namespace internal
} // namespace Loading

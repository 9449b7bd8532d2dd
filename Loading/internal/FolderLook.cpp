/*
 * Lists the planning's folder once and sorts its dot entries: private folders go to the removal
 * helper, and files shaped like a kept copy are matched against marks computed from the names and
 * the inode. take fills two lists, marked copies paired by their common stem and unmarked ones as
 * plain paths. describeKeptCopies later turns these lists into sentences without touching the disk
 * again, so it tells what was there when take ran.
 */
#include "Loading/internal/FolderLook.h"

#include "Logger/Log.h"
#include "Utilities/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Loading {
namespace internal {

namespace {

const char* const kFolderLookClassName = "Loading";
const QString kCopySuffix = QStringLiteral(".rollback");
const QString kJournalCopySuffix = QStringLiteral(".rollback-journal");

// The mark that earlier builds gave a planning's copies: the first 16 hexadecimal digits of the SHA-256 of the
// planning's file name.
QString nameMarkOf(const QString& path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(path).fileName()), QCryptographicHash::Sha256)
            .toHex()
            .left(16));
}

QString inodeMarkOf(ino_t inode)
{
    // Pads to 16 digits, the width that the copy's name has: inode 255 gives "00000000000000ff".
    return QStringLiteral("%1").arg(qulonglong(inode), 16, 16, QLatin1Char('0'));
}

bool isRegularFile(const dirent& entry, int folder)
{
    // Some file systems leave the type unknown; only then is the entry's own status asked for,
    // without following a link, so a symbolic link to a file does not count.
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_REG;
    struct stat status
    {
    };
    return ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

bool mayBeFolder(const dirent& entry)
{
    // An unknown type passes, so that leftover folders are also reached where the file system
    // reports no types.
    return entry.d_type == DT_DIR || entry.d_type == DT_UNKNOWN;
}

} // namespace

FolderLook FolderLook::take(const QString& opened, const QString& planning, ino_t inode)
{
    FolderLook look;
    const QString folder = QFileInfo(planning).absolutePath();
    const QDir directory(folder);
    DIR* entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries) {
        // A folder that cannot be listed gives an empty look, not an error: the opening goes on
        // and merely has no copies to name.
        LOGGER_INFO(kFolderLookClassName, "cannot list " << folder << ": " << std::strerror(errno));
        return look;
    }
    // Group 1 is the stem that a copy and its journal's copy share, group 2 the name mark, group 3
    // the inode mark, group 4 "-journal". Groups 2 and 3 are there together or not at all.
    static const QRegularExpression copyShape(
        QStringLiteral("^(\\.(?:([0-9a-f]{16})\\.([0-9a-f]{16})\\.)?[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                       "[0-9a-f]{12})\\.rollback(-journal)?$"));
    const QString nameMarks[] = {nameMarkOf(opened), nameMarkOf(planning)};
    const QString inodeMark = inodeMarkOf(inode);
    std::unordered_map<std::string, std::size_t> pairs;
    while (const dirent* entry = ::readdir(entries)) {
        // Skips ordinary files before their names are decoded; private folders and copies are
        // looked for among dot names only.
        if (entry->d_name[0] != '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (Utilities::PrivateFolder::isName(name)) {
            if (mayBeFolder(*entry))
                Utilities::removeLeftoverPrivateFolder(directory.absoluteFilePath(name));
            continue;
        }
        if (!name.endsWith(kCopySuffix) && !name.endsWith(kJournalCopySuffix))
            continue;
        const QRegularExpressionMatch match = copyShape.match(name);
        if (!match.hasMatch() || !isRegularFile(*entry, ::dirfd(entries)))
            continue;
        const QString path = directory.absoluteFilePath(name);
        // Without marks there is no pairing: a copy and its journal's copy are listed as two
        // paths.
        if (!match.capturedLength(2)) {
            look.m_unmarked << QDir::toNativeSeparators(path);
            continue;
        }
        const QString nameMark = match.captured(2);
        // One matching mark of the three is enough; the entry is passed over only where all of
        // them differ.
        if (nameMark != nameMarks[0] && nameMark != nameMarks[1] && match.captured(3) != inodeMark)
            continue;
        const QString stem = match.captured(1);
        // The map holds places in m_marked, not pointers, which a growing vector would invalidate.
        // The first file of a stem gets the next place, say 0, and adds an empty pair; the second
        // finds 0 again and fills the other half.
        const auto found = pairs.emplace(stem.toStdString(), look.m_marked.size());
        if (found.second)
            look.m_marked.push_back(KeptPair{stem, QString(), QString()});
        KeptPair& pair = look.m_marked[found.first->second];
        (match.capturedLength(4) ? pair.journal : pair.planning) = QDir::toNativeSeparators(path);
    }
    ::closedir(entries);
    // A listing has no fixed order, so both lists are sorted to name the copies alike each time.
    // The places in the map no longer hold after this.
    std::sort(look.m_marked.begin(), look.m_marked.end(),
              [](const KeptPair& first, const KeptPair& second) { return first.stem < second.stem; });
    look.m_unmarked.sort();
    return look;
}

QString FolderLook::describeKeptCopies() const
{
    QStringList sentences;
    for (const KeptPair& pair : m_marked) {
        // A pair exists only because a file was found for it, so at least one half is set and the
        // last branch has the journal alone.
        if (!pair.planning.isEmpty() && !pair.journal.isEmpty())
            sentences << QObject::tr("An earlier opening kept the planning as it was in %1 and the unfinished change "
                                     "that lay beside it in %2.")
                             .arg(pair.planning, pair.journal);
        else if (!pair.planning.isEmpty())
            sentences << QObject::tr("An earlier opening kept the planning as it was in %1.").arg(pair.planning);
        else
            sentences << QObject::tr("An earlier opening kept the unfinished change that lay beside the planning in "
                                     "%1.")
                             .arg(pair.journal);
    }
    if (!m_unmarked.isEmpty())
        sentences << QObject::tr("Copies that an earlier opening kept of a planning in this folder as it was lie "
                                 "beside it: %1.")
                         .arg(m_unmarked.join(QStringLiteral(", ")));
    return sentences.join(QLatin1Char(' '));
}

} // namespace internal
} // namespace Loading

/*
 * Sweeps one folder for entries whose names have the shapes that saves leave behind, and removes
 * those whose lock can be taken. A single pass sorts each entry by its name alone and leaves
 * unknown names where they are. A journal is the special case: its fate depends first on the copy
 * that it belongs to.
 */
#include "Saving/internal/SaveLeftovers.h"

#include "Logger/Log.h"
#include "Utilities/Leftovers.h"
#include "Utilities/PrivateFolder.h"
#include "VekUtility/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace Saving {
namespace internal {

namespace {

const char* const kSaveLeftoversClassName = "Saving";
const QString kJournalSuffix = QStringLiteral("-journal");

// Anchored at both ends and lower-case only, so a copy's journal, which has the same name and a
// suffix, does not match here.
bool isHiddenCopyName(const QString& name)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.vantorel$"));
    return shape.match(name).hasMatch();
}

bool isFragmentFileName(const QString& name)
{
    static const QRegularExpression shape(QStringLiteral("^\\.[0-9a-f]{64}$"));
    return shape.match(name).hasMatch();
}

void removeLeftover(const QString& path)
{
    if (Utilities::removeUnlockedFile(path))
        LOGGER_INFO(kSaveLeftoversClassName, "removed the leftover of an interrupted save: " << path);
}

} // namespace

void removeSaveLeftovers(const QString& folder, const QStringList& keep)
{
    QStringList kept;
    // Made absolute because the loop below compares absolute paths as text; links are not
    // resolved.
    for (const QString& path : keep)
        kept << QFileInfo(path).absoluteFilePath();
    const QDir directory(folder);
    // Hidden is needed since the copy and fragment names start with a dot. The order by name puts
    // a copy before its journal, which is the same name with a suffix: once the copy is removed,
    // the journal finds it gone in the same pass.
    const QStringList names =
        directory.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = directory.absoluteFilePath(name);
        if (kept.contains(path))
            continue;
        if (Utilities::PrivateFolder::isName(name)) {
            Utilities::removeLeftoverPrivateFolder(path);
        } else if (isHiddenCopyName(name) || isFragmentFileName(name)) {
            removeLeftover(path);
        } else if (name.endsWith(kJournalSuffix) && isHiddenCopyName(name.chopped(kJournalSuffix.size()))) {
            // A journal belongs to its copy: it goes when the copy's save is over (or the copy is gone).
            const QString copy = path.chopped(kJournalSuffix.size());
            if (!QFileInfo::exists(copy)) {
                removeLeftover(path);
            } else {
                // A lock that cannot be taken means that the copy's save is still running and may
                // need its journal. The lock object lives until the journal has been dealt with.
                const vek::FileLock copyLock = vek::FileLock::TryLock(QFile::encodeName(copy).toStdString());
                if (copyLock.IsHeld())
                    removeLeftover(path);
            }
        }
    }
}

} // namespace internal
} // namespace Saving

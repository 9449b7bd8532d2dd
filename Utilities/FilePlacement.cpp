#include "Utilities/FilePlacement.h"

#include "Logger/Log.h"
#include "Utilities/FileIdentity.h"
#include "Utilities/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace Utilities {

namespace {

const char* const kFilePlacementClassName = "Utilities";

// 0 where the name still leads to the file as examined; else ESTALE.
int stillAsExamined(const QString& target, const struct stat& examined)
{
    struct stat now
    {
    };
    if (::lstat(QFile::encodeName(target).constData(), &now) == 0 && isSameFileAsItWas(now, examined))
        return 0;
    return ESTALE;
}

} // namespace

Placement placeFile(PrivateFolder& folder, const QString& copyName, const QString& target, const struct stat* examined,
                    const PlacementMoves& moves, QString& o_error)
{
    Placement placement;
    const QString copy = folder.filePath(copyName);
    const QByteArray copyEntry = QFile::encodeName(copyName);
    struct stat copyStatus
    {
    };
    const bool copyKnown = ::fstatat(folder.descriptor(), copyEntry.constData(), &copyStatus, AT_SYMLINK_NOFOLLOW) == 0;
    const RenameFunction exchange = [examined, &target, &placement](const QString& from, const QString& to) {
        if (!examined)
            return renameWithFlags(from, to, RENAME_NOREPLACE);
        return renameWithFlags(from, to, RENAME_EXCHANGE, [examined, &target, &placement] {
            const int code = stillAsExamined(target, *examined);
            placement.replacedBeforeRename = code != 0;
            return code;
        });
    };
    const bool placed =
        moves.place ? moves.place(copy, target, exchange, o_error) : replaceFile(copy, target, o_error, exchange);
    if (!placed) {
        placement.outcome = Placement::Outcome::NotPlaced;
        return placement;
    }
    placement.outcome = Placement::Outcome::Placed;
    struct stat out
    {
    };
    // Nothing at the copy's name: the file system renamed instead of exchanging, or the name held nothing.
    if (!examined || ::fstatat(folder.descriptor(), copyEntry.constData(), &out, AT_SYMLINK_NOFOLLOW) != 0 ||
        (copyKnown && isSameFile(out, copyStatus)) || isSameFileAsItWas(out, *examined))
        return placement;

    // Another program put its file at the name, or wrote the file in place, since it was examined: it goes back.
    placement.backError =
        moves.exchangeBack ? moves.exchangeBack(copy, target) : renameWithFlags(copy, target, RENAME_EXCHANGE);
    if (placement.backError == 0) {
        placement.outcome = Placement::Outcome::PutBack;
        return placement;
    }
    LOGGER_ERROR(kFilePlacementClassName,
                 "cannot put back the file that " << target << " held: " << std::strerror(placement.backError));
    // That file is not this program's to remove.
    placement.keepError = folder.keep(moves.keepRename);
    placement.outcome = placement.keepError == 0 ? Placement::Outcome::Kept : Placement::Outcome::Stranded;
    placement.keptFile = QDir(folder.path()).filePath(copyName);
    return placement;
}

} // namespace Utilities

#pragma once

#include "UtilitiesExport.h"

#include "Utilities/FileReplacement.h"

#include <QString>

#include <functional>

#include <sys/stat.h>

namespace Utilities {

class PrivateFolder;

// What became of a finished copy that placeFile put in the place of the file at a name.
struct Placement
{
    enum class Outcome
    {
        // The copy holds the name, and what it took the place of was the file as it was examined, or nothing came out
        // (the file system renamed over it, or the name held nothing).
        Placed,
        // Nothing moved: the copy could not take the name.
        NotPlaced,
        // What came out of the name was not the file as examined (another program's, or the file written in place
        // since): it went back to the name, and the copy lies in the private folder again.
        PutBack,
        // What came out could not go back (backError): the private folder is kept for good with it, at keptFile; the
        // name holds the copy.
        Kept,
        // What came out could neither go back (backError) nor be kept apart (keepError): it lies at keptFile, in the
        // private folder, which the next save or opening in that folder takes for a leftover and removes; the name
        // holds the copy.
        Stranded,
    };
    Outcome outcome = Outcome::NotPlaced;
    // Where the guard of a plain rename refused it: the name no longer led to the file as examined.
    bool replacedBeforeRename = false;
    int backError = 0;
    int keepError = 0;
    QString keptFile;
};

// How placeFile moves files. Empty functions are the system's own; tests replace them.
struct PlacementMoves
{
    // Puts the copy (from) in the place of the target (to); false with the cause in the user's language. The exchange
    // is given: it swaps the two where the file system can, and elsewhere renames over the target only while the name
    // still leads to the file as examined. Default: replaceFile with that exchange.
    std::function<bool(const QString& from, const QString& to, const RenameFunction& exchange, QString& error)> place;
    // Exchanges what came out (from, in the private folder) with what is at the target's name now (to): 0, or the
    // errno value. Default: renameWithFlags with RENAME_EXCHANGE.
    RenameFunction exchangeBack;
    // Renames the private folder out of the shape of leftovers, to keep it (PrivateFolder::keep): 0, or the errno
    // value. Default: renameat2 with RENAME_NOREPLACE.
    RenameFunction keepRename;
};

// Puts the copy, at copyName in the private folder, in the place of target, as a save and a journal recovery do: by an
// exchange, so that what comes out of the name lands at copyName and can be judged against examined (what the caller
// looked at there: the same file by device and inode, and as it was, by size and modification time); where it is not
// that, it goes back to the name, and where it cannot, the private folder is kept with it (never removed: it is not
// this program's). Where the file system cannot exchange, the copy is renamed over the target only while the name
// still leads to the file as examined; between that look and the rename another program's file can still be lost.
// examined is null where the name held nothing: the copy is then only renamed there, never over anything. On
// NotPlaced, o_error holds the cause of the failed placement in the user's language.
//
// Threads: one thread; the folder is the caller's.
UTILITIES_EXPORT Placement placeFile(PrivateFolder& folder, const QString& copyName, const QString& target,
                                     const struct stat* examined, const PlacementMoves& moves, QString& o_error);

} // namespace Utilities

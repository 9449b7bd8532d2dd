#pragma once

#include "LoadingExport.h"

#include <QString>
#include <QStringList>

#include <vector>

#include <sys/types.h>

namespace Loading {
namespace internal {

// An opening's one look at the folder of the planning (the folder of the file its name leads to). It removes the
// private folders that saves and openings which died left there (Utilities::removeLeftoverPrivateFolder), and it
// finds the copies that journal recoveries of earlier builds kept beside the planning: those recoveries rolled a
// journal into the planning in place and put it back from these copies, which may therefore hold the only good bytes
// of the planning. Nothing removes or uses them; an opening that fails names them. A copy of the shape
// ".<mark of a file name>.<inode>.<uuid>.rollback" (its journal's with "-journal") is this planning's where the mark
// is that of the name opened or of the file it leads to, or the inode is the planning's (renamed since, or reached by
// another hard link); copies of the oldest shape, ".<uuid>.rollback", carry no mark and are named as copies of a
// planning in the folder. Only regular files count. The look costs one listing and a constant per entry.
//
// Threads: one thread.
class LOADING_EXPORT FolderLook
{
public:
    FolderLook() = default;

    // opened: the name the user gave; planning: the file it leads to, with no link or ".." left in it; inode: the
    // planning's.
    static FolderLook take(const QString& opened, const QString& planning, ino_t inode);

    // The sentences naming the kept copies of the planning, and which of them holds the planning as it was, for an
    // opening that fails, after its own cause; empty where there are none.
    QString describeKeptCopies() const;

private:
    struct KeptPair
    {
        QString stem;
        QString planning;
        QString journal;
    };

    std::vector<KeptPair> m_marked;
    QStringList m_unmarked;
};

} // namespace internal
} // namespace Loading

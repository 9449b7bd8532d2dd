#pragma once

#include "LoadingExport.h"

#include "VekUtility/FileLock.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace vek {
class ProjectRevisionStore;
class SQLite3DerivedKeys;
} // namespace vek

namespace Loading {
namespace internal {

// The way back for a planning whose opening rolls the journal of an unfinished write back into it. Such a journal may
// be the planning's own (a write that died: rolling it back makes the planning whole again, which colleagues and
// crash recovery rely on) or another file's, left or copied beside it, which would make the planning unreadable; only
// the result tells. So before the store opens the planning, the planning and the journal are copied beside it under
// hidden names; when the planning then does not load, both are put back as they were and named for the user; when it
// loads, the copies go.
//
// Planning folders are shared, and colleagues who may write them move and save files while an opening runs. So the
// planning, the journal and the copies are held open from the copy on: the planning is put back through its own
// descriptor, and only while its name still leads to it, and the journal is put back without replacing anything at
// its name; otherwise the copies are kept and named. An opener who may not write the planning gets no copies: the
// opening could not roll the journal back, nor the recovery undo that.
//
// The copies are locked (vek::FileLock) from before their first byte until the recovery ends, so copies whose lock is
// free are those of a recovery that is over: kept for the user, or left by an opening that died, perhaps after the
// rollback, when they may hold the only good bytes of the planning. Nothing but a regular file of the copies' name
// shape is ever taken for one, and none is opened in a way that could block.
//
// Threads: one thread.
class LOADING_EXPORT JournalRecovery
{
public:
    // Puts the open file at name as a new entry, never over anything there; 0 or the errno value.
    using LinkFunction = std::function<int(int descriptor, const QString& name)>;
    // Copies the open source's bytes from offset from up to to (its end where negative) into the same offsets of the
    // open descriptor, as Utilities::copyRange; false with the cause in error.
    using CopyFunction = std::function<bool(int source, const QString& sourceName, int descriptor,
                                            const QString& destinationName, off_t from, off_t to, QString& error)>;

    // The recovery of the planning at path; null when no journal that opening it would roll back lies beside it, or,
    // with the cause for the user in o_error, when this user may not write the planning, it is no regular file, or
    // the copies cannot be made (the planning must then not be opened read-write: nothing would be left to go back
    // to). Nothing is left beside the planning on failure.
    static std::unique_ptr<JournalRecovery> prepare(const QString& path, QString& o_error);

    // Removes the copies that are still there and are not kept for the user. Destroy it once the store is closed:
    // closing its descriptor of the planning drops the record locks that a store keeps on the file.
    ~JournalRecovery();
    JournalRecovery(const JournalRecovery&) = delete;
    JournalRecovery& operator=(const JournalRecovery&) = delete;

    // How restore puts the journal back: unless set, by a link made through the journal's copy's descriptor
    // (/proc/self/fd), which leads to the copy itself whatever its name leads to now; where /proc is hidden, or the
    // file system keeps no hard links, that fails, and the journal is written anew at its name from its copy.
    void setLinkFunction(LinkFunction link);
    // How restore copies the journal's copy into the journal written anew: unless set, Utilities::copyRange.
    void setCopyFunction(CopyFunction copy);

    // Puts the planning back as it was whenever its name still leads to it, and the journal where its name is free;
    // the cause for the user, naming both, and the copies that keep what was not put back. Call it once the store is
    // closed.
    QString restore();

    // For the planning at path, just opened and loaded from planning (its descriptor) into revisions: removes this
    // user's copies of it (of its salt, which every save keeps) left by a recovery that is over, where the planning
    // holds their revision or a later one (the revision the copies hold as an opening reads them: the journal's copy
    // rolled into the planning's, else the planning's copy alone); the others are kept, and logged. Keys: those the
    // planning was opened with.
    static void removeNeedlessCopies(const QString& path, int planning, const vek::ProjectRevisionStore& revisions,
                                     std::shared_ptr<vek::SQLite3DerivedKeys> keys);
    // The copies of a recovery that is over beside the planning at path, shown for the user: for an opening that
    // fails, which cannot tell whether they hold the only good bytes of the planning.
    static QStringList findKeptCopies(const QString& path);

private:
    // A file and the descriptor it is held open by, -1 while it is not.
    struct HeldFile
    {
        QString path;
        int descriptor = -1;
    };
    // A copy, locked while it is made and while the recovery lives.
    struct HeldCopy
    {
        QString path;
        vek::FileLock file;
        int descriptor() const { return file.GetDescriptor(); }
    };

    JournalRecovery(QString planning, QString journal);

    // Removes the copies' names where they still lead to the copies: the journal's first, since a planning's copy
    // left alone is one that the next opening can still judge.
    void removeCopies();
    // Where no link can be made: the journal as a new file at its name, written from its copy without replacing
    // anything there; its descriptor, or -1, nothing of it left, and o_nameTaken where something was at the name.
    int writeJournalAnew(bool& o_nameTaken) const;

    HeldFile m_planning;
    HeldFile m_journal;
    HeldCopy m_planningCopy;
    HeldCopy m_journalCopy;
    // The journal as it was copied: the owner, group and mode it is put back with.
    struct stat m_journalStatus
    {
    };
    LinkFunction m_link;
    CopyFunction m_copy;
    bool m_planningCopyKept = false;
    bool m_journalCopyKept = false;
};

} // namespace internal
} // namespace Loading

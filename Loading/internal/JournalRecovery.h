#pragma once

#include "LoadingExport.h"

#include "Loading/internal/RecoveryOptions.h"
#include "VekUtility/FileLock.h"

#include <QString>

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
// opening could not roll the journal back, nor the recovery undo that. Two recoveries of one planning never run at
// once: the opening holds the planning's lock (Utilities::PlanningLock) from its look for a journal until the
// recovery is over.
//
// The copies are locked (vek::FileLock) from before their first byte until the recovery ends, so copies whose lock is
// free are those of a recovery that is over: kept for the user, or left by an opening that died, perhaps after the
// rollback, when they hold the only good bytes of the planning. Their names carry the planning they were made for:
// a mark of its file name and the number of its file (its inode), which a put-back keeps, since it writes through the
// planning's descriptor. Nothing but a regular file of the copies' name shape is ever taken for one, and none is
// opened in a way that could block.
//
// Threads: one thread.
class LOADING_EXPORT JournalRecovery
{
public:
    using LinkFunction = RecoveryOptions::LinkFunction;
    using CopyFunction = RecoveryOptions::CopyFunction;

    // The recovery of the planning at path; null when no journal that opening it would roll back lies beside it, or,
    // with the cause for the user in o_error, when this user may not write the planning, it is no regular file, or
    // the copies cannot be made (the planning must then not be opened read-write: nothing would be left to go back
    // to). Nothing is left beside the planning on failure. Call it holding the planning's lock.
    static std::unique_ptr<JournalRecovery> prepare(const QString& path, const RecoveryOptions& options,
                                                    QString& o_error);

    // Removes the copies that are still there and are not kept for the user. Destroy it once the store is closed:
    // closing its descriptor of the planning drops the record locks that a store keeps on the file.
    ~JournalRecovery();
    JournalRecovery(const JournalRecovery&) = delete;
    JournalRecovery& operator=(const JournalRecovery&) = delete;

    // How restore puts the journal back: unless set, by a link made through the journal's copy's descriptor
    // (/proc/self/fd), which leads to the copy itself whatever its name leads to now; where /proc is hidden, or the
    // file system keeps no hard links, that fails, and the journal is written anew at its name from its copy, its body
    // first and its header last, each flushed to disk before the next.
    void setLinkFunction(LinkFunction link);
    // How restore copies the journal's copy into the journal written anew: unless set, Utilities::copyRange.
    void setCopyFunction(CopyFunction copy);

    // Puts the planning back as it was whenever its name still leads to it, and the journal where its name is free;
    // the cause for the user, naming both, and the copies that keep what was not put back. Says that a file was put
    // back only where the bytes at its name are the ones copied. Call it once the store is closed.
    QString restore();

    // Finishes the put-back of an opening of the planning at path that died in its recovery: where copies that such
    // an opening left are this user's, were made for this very file (its name and its inode), hold a readable
    // planning, and the planning at path changed since they were made (only a rollback or a put-back writes a
    // planning in place) and does not open as it is (with the journal beside it rolled in), the planning gets the
    // copy's bytes back through its descriptor and the journal goes back where its name is free (or holds no more than
    // that opening began to write there), with the checks of restore; then the copies go, and the opening goes on as
    // over any journal. Copies whose bytes the planning and the journal hold go too. Call it holding the planning's
    // lock, before looking for a journal. Keys: for reading the copies. Whether copies made for the planning (by its
    // name) by a recovery that is over are still left beside it: its opening then holds the planning's lock until it
    // has judged them.
    static bool finishLeftRecoveries(const QString& path, const RecoveryOptions& options,
                                     const std::shared_ptr<vek::SQLite3DerivedKeys>& keys);
    // For the planning at path, just opened and loaded from planning (its descriptor) into revisions: removes this
    // user's copies made for it (its name) left by a recovery that is over, where the planning holds their revision or
    // a later one (the revision the copies hold as an opening reads them: the journal's copy rolled into the
    // planning's, else the planning's copy alone); the others are kept, and logged. Keys: those the planning was
    // opened with.
    static void removeNeedlessCopies(const QString& path, int planning, const vek::ProjectRevisionStore& revisions,
                                     std::shared_ptr<vek::SQLite3DerivedKeys> keys);
    // The sentences, for the user, naming the copies that a recovery which is over kept of the planning at path
    // beside it (and those of older openings, which carry no planning's mark), and which of them holds the planning
    // as it was; empty where there are none. For an opening that fails, after its own cause: it cannot tell whether
    // they hold the only good bytes of the planning.
    static QString describeKeptCopies(const QString& path);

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
    enum class PutBack
    {
        Both,
        // The journal could not go back: its copy is kept.
        PlanningOnly,
        ChangedMeanwhile,
        Failed,
    };
    // Where the journal's name stands when the put-back begins.
    enum class JournalName
    {
        Free,
        // The journal as it was copied: nothing to put back.
        Unchanged,
        // Another file, or the journal changed since: a write of someone else's may be under way.
        Taken,
        // No more than what a put-back that died began to write there: it goes, and the journal is put back.
        Begun,
    };

    JournalRecovery(QString planning, QString journal, const RecoveryOptions& options);

    void step(RecoveryStep reached) const;
    JournalName journalName() const;
    PutBack putBack();
    // Removes the copies' names where they still lead to the copies: the journal's first, since a planning's copy
    // left alone is one that the next opening can still judge.
    void removeCopies();
    // Where no link can be made: the journal as a new file at its name, written from its copy without replacing
    // anything there; its descriptor, or -1, nothing of it left, and o_nameTaken where something was at the name.
    int writeJournalAnew(bool& o_nameTaken) const;
    // Writes the planning's copy back into the planning through its descriptor; true once the planning holds the
    // copy's bytes.
    bool writeBack() const;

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
    RecoveryOptions::SyncFunction m_sync;
    RecoveryOptions::StepFunction m_step;
    // Taken over from an opening that died: the journal at its name is judged by its bytes, not by the file copied,
    // and the planning goes back whatever took the journal's name.
    bool m_adopted = false;
    bool m_planningCopyKept = false;
    bool m_journalCopyKept = false;
};

} // namespace internal
} // namespace Loading

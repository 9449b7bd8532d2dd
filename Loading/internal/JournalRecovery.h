#pragma once

#include "LoadingExport.h"

#include "Loading/internal/OpeningOptions.h"
#include "Loading/internal/RecoveryAdvice.h"
#include "VekCrypto/EncryptionKey.h"
#include "VekUtility/OpenedFile.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace Utilities {
class PlanningLock;
class PrivateFolder;
} // namespace Utilities

namespace vek {
class SQLite3DerivedKeys;
}

namespace Loading {
namespace internal {

// The recovery of a planning beside which lies the journal of an unfinished write, which the store would roll back
// into the database. Such a journal may be the planning's own (a write that died: rolling it back makes the planning
// whole again, which colleagues and crash recovery rely on) or another file's, left or copied beside it: another
// planning's, or another version's of this planning (a copy saved elsewhere), which would make the planning a mixture
// of two files that may still open. So the journal is first judged against the planning (vek::JudgeJournalOrigin):
// another file's is not rolled back at all; one that may be the planning's is, and the rolled result must then agree
// with itself (vek::SQLite3FragmentStore::CheckRowsAgainstIndexes) and open. That finds another version's journal only
// where what it restored disagrees with what it left: beside a version that differs from the file the journal's write
// began on only in pages that the journal holds, it rolls that version back into that file, whole, which no look at
// the two files tells from the planning's own write, and the version's change is gone. The planning and its journal at
// their names are never written: both are copied into a private folder beside the planning (Utilities::PrivateFolder),
// the store rolls the journal's copy into the planning's copy there, and the document is built from that. A copy that
// loads takes the planning's place in one exchange, as a save's copy does (owner, group and mode kept), and only then
// is the journal removed; one that does not leaves both files as they are. A kill at any moment leaves the planning and
// its journal as they were, or the recovered planning (perhaps with the journal still beside it, which rolled back into
// it changes nothing more), and a private folder that the next opening or save removes.
//
// Every descriptor of the planning that the opening holds stays open until the lock goes: a share that emulates the
// lock with record locks drops them when any descriptor of the file is closed.
//
// Made and used under the planning's lock, which it keeps to its end. Threads: one thread.
class LOADING_EXPORT JournalRecovery
{
public:
    // The recovery of the planning (the file its name leads to, no link) and its unfinished journal: judges the
    // journal against the planning with the store key and the page keys, then makes a private folder beside the
    // planning and copies both into it where the journal may be the planning's own (nothing where it is not). The lock
    // is the planning's, held (or unavailable where the file system keeps none); held is the planning as the opening
    // opened it, kept open with the lock. Null with the cause for the user in o_error when the planning went or was
    // replaced meanwhile, the journal cannot be read, the folder cannot be written or the copies cannot be made
    // (nothing is then left of them); null with no cause where the journal went meanwhile or canceled stopped the
    // copy.
    static std::unique_ptr<JournalRecovery> prepare(const QString& planning, const QString& journal,
                                                    std::shared_ptr<Utilities::PlanningLock> lock,
                                                    std::shared_ptr<const vek::OpenedFile> held,
                                                    const vek::EncryptionKey& storeKey, vek::SQLite3DerivedKeys& keys,
                                                    const OpeningOptions& options,
                                                    const std::function<bool()>& canceled, QString& o_error);

    // Removes the private folder with whatever is left in it (unless it was kept), then lets the planning go.
    ~JournalRecovery();
    JournalRecovery(const JournalRecovery&) = delete;
    JournalRecovery& operator=(const JournalRecovery&) = delete;

    // Whether the journal may be the planning's own (not another file's: vek::JudgeJournalOrigin), so that it was
    // copied to be rolled back; only the rolled copy can tell whether it is, and not in every case (see above).
    bool mayBeThePlanningsJournal() const { return m_mayBeThePlanningsJournal; }

    // The planning's copy, its journal's copy beside it under the journal's name: for the store to open read-write,
    // which rolls the journal back into it. Only where the journal may be the planning's own.
    QString copyPath() const;
    // The planning's copy, held open: the planning itself once it has taken its place.
    int copyDescriptor() const;
    // A copy of the planning as it is without its journal, in the private folder under a name of its own: to learn
    // whether the planning opens without the journal. Empty where it cannot be made (logged).
    QString copyPlanningAlone() const;

    // Why the rolled copy may not take the planning's place: nothing where it may; ReadOnlyPlanning for a planning
    // without any write permission (which a save does not replace either), PlanningNotWritable for one this user may
    // not write (the cause that refuse gives says why).
    std::optional<RecoveryRefusal> replaceRefusal() const;

    // Refuses the planning: the cause for the user (recoveryRefusalCause), who learns that nothing was changed.
    QString refuse(RecoveryRefusal refusal, std::optional<bool> opensAlone) const;

    // Once the document is built from the copy: puts the copy in the planning's place, keeping the planning's owner,
    // group and mode, and then removes the journal where it is still the one copied. False with the cause for the
    // user where the copy could not take the planning's place: the planning and its journal then stay as they are, or
    // where what the exchange brought out was not the planning as it was copied (another program's file, or the
    // planning written in place meanwhile): that goes back to the name, and where it cannot, the private folder is
    // kept with it and the cause says where it is. True with o_note for the user where the journal stays beside the
    // recovered planning, which no save then replaces.
    bool replacePlanning(QString& o_error, QString& o_note);

    void step(RecoveryStep reached) const;

private:
    JournalRecovery(QString planning, QString journal, std::shared_ptr<Utilities::PlanningLock> lock,
                    std::shared_ptr<const vek::OpenedFile> held, const OpeningOptions& options);

    // The jobs of prepare, in their order; false with the cause, if any, in o_error.
    bool checkFolder(QString& o_error) const;
    bool checkPlanning(QString& o_error);
    int openJournal(QString& o_error);
    bool makeFolder(QString& o_error);
    bool copyIn(int journalSource, const std::function<bool()>& canceled, QString& o_error);

    // Removes the journal at its name where it is still the file copied, as it was copied; the note for the user where
    // it stays though it is.
    void removeJournal(QString& o_note) const;
    QString replacedMeanwhile() const;

    QString m_planning;
    QString m_journal;
    // The planning and the journal as they were copied.
    struct stat m_planningStatus
    {
    };
    struct stat m_journalStatus
    {
    };
    // The errno value that keeps the copy from the planning's place, or 0.
    int m_replaceRefusal = 0;
    bool m_readOnly = false;
    bool m_mayBeThePlanningsJournal = false;
    std::function<void(RecoveryStep)> m_step;
    std::function<int(const QString& from, const QString& to)> m_exchangeBack;
    std::function<int(const QString& from, const QString& to)> m_keepRename;
    std::function<int(const QString& folder, struct statvfs& o_figures)> m_statFileSystem;
    // Destroyed in this order: the folder with the copies, the lock, then the planning's descriptors.
    std::shared_ptr<const vek::OpenedFile> m_held;
    vek::OpenedFile m_ownSource;
    std::shared_ptr<Utilities::PlanningLock> m_lock;
    std::unique_ptr<Utilities::PrivateFolder> m_folder;
    // The planning copied from: the lock's descriptor, else m_ownSource's.
    int m_source = -1;
    int m_copy = -1;
};

} // namespace internal
} // namespace Loading

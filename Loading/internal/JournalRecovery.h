#pragma once

#include "LoadingExport.h"

#include "Loading/internal/OpeningOptions.h"

#include <QString>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace Utilities {
class PlanningLock;
class PrivateFolder;
} // namespace Utilities

namespace Loading {
namespace internal {

// The recovery of a planning beside which lies the journal of an unfinished write, which the store would roll back
// into the database. Such a journal may be the planning's own (a write that died: rolling it back makes the planning
// whole again, which colleagues and crash recovery rely on) or another file's, left or copied beside it, which would
// make the planning unreadable; only the result tells. So the planning and its journal at their names are never
// written: both are copied into a private folder beside the planning (Utilities::PrivateFolder), the store rolls the
// journal's copy into the planning's copy there, and the document is built from that. A copy that loads takes the
// planning's place in one exchange, as a save's copy does (owner, group and mode kept), and only then is the journal
// removed; one that does not leaves both files as they are. A kill at any moment leaves the planning and its journal
// as they were, or the recovered planning (perhaps with the journal still beside it, which rolled back into it
// changes nothing more), and a private folder that the next opening or save removes.
//
// Made and used under the planning's lock, which it keeps to its end. Threads: one thread.
class LOADING_EXPORT JournalRecovery
{
public:
    // The recovery of the planning (the file its name leads to, no link) and its unfinished journal: copies both into
    // a new private folder beside the planning. The lock is the planning's, held (or unavailable where the file system
    // keeps none). Null with the cause for the user in o_error when this user may not change the planning, the folder
    // cannot be written or the copies cannot be made (nothing is then left of them); null with no cause where the
    // journal went meanwhile or canceled stopped the copy.
    static std::unique_ptr<JournalRecovery> prepare(const QString& planning, const QString& journal,
                                                    std::shared_ptr<Utilities::PlanningLock> lock,
                                                    const OpeningOptions& options,
                                                    const std::function<bool()>& canceled, QString& o_error);

    // Removes the private folder with whatever is left in it, then lets the planning go.
    ~JournalRecovery();
    JournalRecovery(const JournalRecovery&) = delete;
    JournalRecovery& operator=(const JournalRecovery&) = delete;

    // The planning's copy, its journal's copy beside it under the journal's name: for the store to open read-write,
    // which rolls the journal back into it.
    QString copyPath() const;
    // The planning's copy, held open: the planning itself once it has taken its place.
    int copyDescriptor() const;

    // Once the document is built from the copy: puts the copy in the planning's place, keeping the planning's owner,
    // group and mode, and then removes the journal where it is still the one copied. False with the cause for the
    // user where the copy could not take the planning's place: the planning and its journal then stay as they are.
    bool replacePlanning(QString& o_error);
    // For a copy that did not load: the cause for the user, who learns that neither file was changed.
    QString refuse() const;

    void step(RecoveryStep reached) const;

private:
    JournalRecovery(QString planning, QString journal, std::shared_ptr<Utilities::PlanningLock> lock,
                    const OpeningOptions& options);

    // Removes the journal at its name where it is still the file copied, as it was copied.
    void removeJournal() const;

    QString m_planning;
    QString m_journal;
    // The planning and the journal as they were copied.
    struct stat m_planningStatus
    {
    };
    struct stat m_journalStatus
    {
    };
    std::function<void(RecoveryStep)> m_step;
    // Destroyed in this order: the folder with the copies, then the lock.
    std::shared_ptr<Utilities::PlanningLock> m_lock;
    std::unique_ptr<Utilities::PrivateFolder> m_folder;
    int m_copy = -1;
};

} // namespace internal
} // namespace Loading

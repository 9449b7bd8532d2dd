#pragma once

#include "LoadingExport.h"

#include <QString>

#include <optional>

namespace Loading {
namespace internal {

// Why an opening over the journal of an unfinished write refused the planning. In every case neither the planning nor
// its journal was changed.
enum class RecoveryRefusal
{
    // The journal is not shown to be the planning's own, or rolled into a copy of the planning it gave no planning
    // that opens whole: the change may belong to another file.
    NotThePlanningsJournal,
    // The journal rolled into a planning that opens, but the planning has no write permission at all, so that no
    // one replaces it.
    ReadOnlyPlanning,
    // The journal rolled into a planning that opens, which this user may not write.
    PlanningNotWritable,
    // The journal rolled into a planning that opens, and its document could not be built.
    BuildFailed,
};

// The cause told to the user for a refusal: one row per refusal, and for the refusals that advise moving the journal
// away, one per answer to whether the planning opens without it (opensAlone: its document built from the planning as
// it is; nothing where that could not be learned) and to who may move the journal out of its folder. systemError is
// the reason of PlanningNotWritable. For BuildFailed, what follows the build's own cause. Threads: any.
LOADING_EXPORT QString recoveryRefusalCause(RecoveryRefusal refusal, const QString& planning, const QString& journal,
                                            int systemError, std::optional<bool> opensAlone);

// The journal beside the planning cannot be read (systemError says why): it may hold an unfinished change.
LOADING_EXPORT QString unreadableJournalCause(const QString& planning, const QString& journal, int systemError);

// The planning's folder, where a journal beside the planning would be applied to a copy first, cannot be written.
LOADING_EXPORT QString unwritableFolderCause(const QString& journal, const QString& folder, int systemError);

} // namespace internal
} // namespace Loading

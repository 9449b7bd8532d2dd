#pragma once

#include "LoadingExport.h"

#include "Loading/internal/FolderLook.h"
#include "Loading/internal/OpeningOptions.h"
#include "Loading/internal/RecoveryAdvice.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <QString>

#include <memory>
#include <optional>

namespace Loading {

struct Context;

namespace internal {

class JournalRecovery;

// What an opening holds until the document is built: its look at the planning's folder, and the recovery of a
// journal that lay beside the planning, if any, with the reason why it refused the planning where it did.
struct LOADING_EXPORT Opening
{
    Opening();
    ~Opening();
    Opening(Opening&&) noexcept;
    Opening& operator=(Opening&&) noexcept;

    FolderLook look;
    std::unique_ptr<JournalRecovery> recovery;
    std::optional<RecoveryRefusal> refusal;
};

// Opens the existing project file with the project store key and fills the context's registry (a new one), fragment
// store, head-revision index and project log, in that order. The planning is the file its name leads to, through
// links and ".." alike, and the store opens that file read-only: an opening never writes it. Throws what the store and
// the log throw: a file that is no project store, a rejected key, a foreign revision format, no valid head. A file
// that is not named, does not exist, is a folder or no regular file, cannot be read, is empty, or is refused by the
// store as no database of its kind (not a project file, or another key), for a path longer than it opens
// (vek::SQLite3FragmentStore::MaximumPathLength), or for a side file beside it (a link at its
// journal's, log's or shared-memory file's name, or what the store cannot use there) throws std::runtime_error naming
// that cause and leaves a cause for the user, naming the file, and its error code (ErrorCodes::Refused where the file
// cannot be opened now, InvalidData where its content cannot be read) on the context's progress. The store is keyed
// from new page keys, left in the context for the document, and so is the file read, held open (context.sourceFile).
//
// The opening first looks at the planning's folder once (o_opening.look). Where the journal of an unfinished write
// lies beside the planning (found by that look at its name, or by the store), the opening takes the planning's lock,
// waiting visibly for another program that holds it (as long as options.lockPatience and while the progress is not
// cancelled; after that it refuses the file, naming it), looks again, and recovers the planning on copies
// (o_opening.recovery, JournalRecovery): the context then holds the store of the rolled copy, and the file read is that
// copy, the planning once the copy has taken its place. Where the recovery refuses the planning (another file's
// journal, a rolled copy that does not open whole, a planning that may not be replaced), the opening throws with
// ErrorCodes::Refused and no cause on the progress, and leaves the recovery and its refusal in o_opening: the cause
// depends on whether the planning opens without its journal, which only the load can tell. A plain opening never
// takes the lock.
LOADING_EXPORT void openProject(const QString& path, Context& context, const OpeningOptions& options,
                                Opening& o_opening);

// The project store of the planning file at path, keyed with the project store key and from keys; throws what the
// store throws.
LOADING_EXPORT std::shared_ptr<vek::SQLite3FragmentStore>
createFragmentStore(const QString& path, std::shared_ptr<vek::SQLite3DerivedKeys> keys,
                    vek::SQLite3FragmentStore::OpenMode mode = vek::SQLite3FragmentStore::OpenMode::OpenExisting);

} // namespace internal
} // namespace Loading

#pragma once

#include "LoadingExport.h"

#include "vek/revisions/SQLite3FragmentStore.h"

#include <QString>

#include <memory>

namespace Loading {

struct Context;

namespace internal {

// Opens the existing project file read-write (it is never created) with the project store key and fills the
// context's registry (a new one), fragment store, head-revision index and project log, in that order. Throws
// what the store and the log throw: a file that is no project store, a rejected key, a foreign revision format,
// no valid head. A file that is not named, does not exist, is a folder or no regular file, cannot be read, is
// empty, or is refused by the store as no database of its kind (not a project file, or another key) or for a side
// file beside it (a link at its journal's, log's or shared-memory file's name, or what the store cannot use there)
// throws std::runtime_error naming that cause and leaves a cause for the user, naming the file, on the context's
// progress (Core::IProgress::setErrorMessage). The store is keyed from new page keys, left in the context for the
// document, and so is the file read, held open (context.sourceFile). A journal of an unfinished write beside the file,
// which the opening rolls back into it, is first kept with the file (context.journalRecovery); where that cannot be
// done the file is refused, naming the journal. Before it looks for the journal the opening takes the planning's lock
// (context.planningLock, unless one is given), waiting for another program that holds it as long as
// context.recovery.lockPatience and while the progress is not cancelled, and saying so on the progress; after that
// wait it refuses the file, naming it. It keeps the lock while a recovery runs or copies left by an earlier one lie
// beside the file, after finishing the put-back of an opening that died (JournalRecovery::finishLeftRecoveries), and
// lets go at once otherwise.
LOADING_EXPORT void openProject(const QString& path, Context& context);

// The project store of the planning file at path, keyed with the project store key and from keys; throws what the
// store throws.
LOADING_EXPORT std::shared_ptr<vek::FragmentStore>
createFragmentStore(const QString& path, std::shared_ptr<vek::SQLite3DerivedKeys> keys,
                    vek::SQLite3FragmentStore::OpenMode mode = vek::SQLite3FragmentStore::OpenMode::OpenExisting);

} // namespace internal
} // namespace Loading

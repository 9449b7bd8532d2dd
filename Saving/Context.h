#pragma once

#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/ProjectRevisionStore.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <memory>

namespace Core {
class IProgress;
}

namespace Saving {

// The shared state of one save, made by the save procedure and held by every writer. The fields are released in
// reverse order: the log and the revision store before the fragment store, which closes the file.
//
// Threads: filled on the saving thread before any writer runs; the writers then use it one at a time on the
// save's single worker thread, so nothing here takes a lock.
struct Context
{
    std::shared_ptr<Core::IProgress> progress;
    // The temporary copy of the project file being written.
    std::shared_ptr<vek::SQLite3FragmentStore> fragmentStore;
    // The index of the revision being written: fragment name to fragment id; every writer adds to it.
    std::unique_ptr<vek::FragmentIndex> fragmentIndex;
    std::shared_ptr<vek::ProjectRevisionStore> revisionStore;
    // Its head is the revision the save starts from: the parent of the new one and the source of every fragment
    // that is carried over.
    std::unique_ptr<vek::ProjectLog> projectLog;
};

} // namespace Saving

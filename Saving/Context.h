#pragma once

#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/ProjectRevisionStore.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include "VekUtility/Optional.h"

#include <exception>
#include <memory>
#include <utility>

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
    // Its head is the parent of the new revision.
    std::unique_ptr<vek::ProjectLog> projectLog;
    // The revision the document's content was read from or last saved as: the source of every fragment that is
    // carried over for what did not change. The log's head, unless someone else saved the file since and the user
    // chose to replace their save, which then stays in the history as the parent.
    vek::optional<vek::ProjectRevision> base;

    // The index of base, whose entries the writers carry over.
    const vek::FragmentIndex& baseIndex() const { return base ? base->GetIndex() : projectLog->GetHead().GetIndex(); }

    // What a writer caught when it failed, for the saver to tell the user why; the first one counts.
    void recordFailure(std::exception_ptr failure)
    {
        if (!m_failure)
            m_failure = std::move(failure);
    }
    std::exception_ptr takeFailure() { return std::exchange(m_failure, nullptr); }

private:
    std::exception_ptr m_failure;
};

} // namespace Saving

#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include <sys/types.h>

namespace Loading {
namespace internal {

// The steps of putting a planning and its journal back, as the file system sees them; a recovery tells each one
// before it goes on (for tests that stop an opening at each of them).
enum class RecoveryStep
{
    // The load failed and the store is closed: nothing is put back yet.
    Restoring,
    JournalLinked,
    JournalBodyWritten,
    JournalBodySynced,
    JournalHeaderWritten,
    // The journal written anew is complete and on the disk.
    JournalWritten,
    PlanningTruncated,
    // Before each chunk of the planning's bytes, the first one included.
    PlanningChunk,
    PlanningWritten,
    JournalCopyRemoved,
    PlanningCopyRemoved,
};

// How an opening waits for the planning's lock and how its journal recovery reaches the file system. Empty functions
// are the system's own; tests replace them.
struct RecoveryOptions
{
    // Puts the open file at name as a new entry, never over anything there; 0 or the errno value.
    using LinkFunction = std::function<int(int descriptor, const QString& name)>;
    // Copies the open source's bytes from offset from up to to (its end where negative) into the same offsets of the
    // open descriptor, as Utilities::copyRange; false with the cause in error.
    using CopyFunction = std::function<bool(int source, const QString& sourceName, int descriptor,
                                            const QString& destinationName, off_t from, off_t to, QString& error)>;
    // Flushes the open file to disk: 0 or the errno value.
    using SyncFunction = std::function<int(int descriptor)>;
    using StepFunction = std::function<void(RecoveryStep step)>;

    // How long an opening waits for another program that holds the planning (saving it, or putting it back) before it
    // gives up; unset, as long as a save waits (Utilities::PlanningLock::kDefaultPatience).
    std::optional<std::chrono::milliseconds> lockPatience;
    LinkFunction link;
    CopyFunction copy;
    SyncFunction sync;
    StepFunction step;
};

} // namespace internal
} // namespace Loading

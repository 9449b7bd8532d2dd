#pragma once

#include <QString>

#include <sys/statvfs.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vek {
class SQLite3DerivedKeys;
}

namespace Loading {
namespace internal {

// The steps of an opening's journal recovery, as the file system sees them; a recovery tells each one before it goes
// on (for tests that stop an opening at each of them).
enum class RecoveryStep
{
    // The planning's lock is taken (or the file system keeps none) and the journal is still there.
    Locked,
    // The private folder beside the planning is made, and empty.
    FolderMade,
    // Before each chunk of the planning's bytes copied into the folder, the first one included.
    PlanningChunk,
    // The planning and its journal are copied into the folder.
    Copied,
    // The store opened the copy and rolled the journal's copy into it.
    Rolled,
    // The document was built from the rolled copy; the planning and its journal are untouched.
    Built,
    // The rolled copy took the planning's place; the journal still lies beside it.
    Replaced,
    // The journal beside the planning is removed.
    JournalRemoved,
    // The rolled copy did not load: the planning and its journal stay as they are, the folder still holds the copies.
    Refused,
};

// How an opening waits for the planning's lock and reaches what it recovers. Empty functions are the system's own;
// tests replace them.
struct OpeningOptions
{
    // How long an opening waits for another program that holds the planning before it gives up; unset, as long as a
    // save waits (Utilities::PlanningLock::kDefaultPatience).
    std::optional<std::chrono::milliseconds> lockPatience;
    // Tries the planning's lock on the open file without waiting, as Utilities::PlanningLock::LockFunction: 0, or the
    // errno value. The system's flock when empty.
    std::function<int(int descriptor)> lockFile;
    std::function<void(RecoveryStep step)> step;
    // Told when the opening has checked the file at the planning's name and holds it open, before the store opens the
    // name (every opening, with a journal beside the planning or not).
    std::function<void()> checked;
    // The file system's figures of a folder, as statvfs gives them: 0, or the errno value. statvfs when empty.
    std::function<int(const QString& folder, struct statvfs& o_figures)> statFileSystem;
    // The page keys that the opening keys its stores with, derived once per salt: those of an opening of a copy of
    // the same planning serve again. A new set where empty.
    std::shared_ptr<vek::SQLite3DerivedKeys> keys;
    // Exchanges the file that a recovery's exchange brought out of the planning's place (from, in the private folder)
    // with what is at the planning's name now (to): 0, or the errno value. Utilities::renameWithFlags with
    // RENAME_EXCHANGE when empty.
    std::function<int(const QString& from, const QString& to)> exchangeBack;
    // Renames the recovery's private folder out of the leftovers' shape, to keep it where what came out cannot go
    // back: 0, or the errno value. Utilities::PrivateFolder::keep's own when empty.
    std::function<int(const QString& from, const QString& to)> keepRename;
};

} // namespace internal
} // namespace Loading

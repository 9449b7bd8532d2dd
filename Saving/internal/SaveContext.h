#pragma once

#include "SavingExport.h"

#include "VekUtility/Optional.h"
#include "vek/revisions/HashBasedObjectId.h"

#include <QString>

#include <memory>

namespace Core {
class IProgress;
}

namespace vek {
class SQLite3DerivedKeys;
}

namespace Saving {

struct Context;

namespace internal {

// Opens the project file at path read-write (created when missing) with the project store key and gives a save
// context over it: an empty new index, the revision store, the log with the head the save builds on, and that head
// as the base whose fragments are carried over. Throws what the store and the log throw, among them "No valid head
// revision defined." for a store without a head. The connection is keyed from keys (derived there for a file whose
// salt it does not know yet); without keys the library derives the key from the passphrase.
SAVING_EXPORT std::shared_ptr<Context> createContext(const QString& path, std::shared_ptr<Core::IProgress> progress,
                                                     std::shared_ptr<vek::SQLite3DerivedKeys> keys = nullptr);

// The id of the head revision of the existing project file at path, read through a read-only connection of its own,
// keyed as createContext keys: nothing is written to the file or beside it. Throws what the store and the log throw;
// a journal of an unfinished write beside the file is refused by name (vek::SideFileRefusedException).
SAVING_EXPORT vek::ProjectRevisionId readHeadRevision(const QString& path,
                                                      std::shared_ptr<vek::SQLite3DerivedKeys> keys = nullptr);

// What the existing project file at path holds, read as readHeadRevision reads it: its head, and whether base is
// among its revisions (a later revision of the planning that base was read from holds it; another planning or an
// older copy does not). Throws as readHeadRevision does.
struct StoredState
{
    vek::ProjectRevisionId head;
    bool holdsBase = false;
};
SAVING_EXPORT StoredState readStoredState(const QString& path, std::shared_ptr<vek::SQLite3DerivedKeys> keys,
                                          const vek::optional<vek::ProjectRevisionId>& base);

} // namespace internal
} // namespace Saving

#pragma once

#include "SavingExport.h"

#include "vek/revisions/HashBasedObjectId.h"

#include <QString>

#include <memory>

namespace Core {
class IProgress;
}

namespace Saving {

struct Context;

namespace internal {

// Opens the project file at path read-write (created when missing) with the project store key and gives a save
// context over it: an empty new index, the revision store and the log with the head the save builds on. Throws
// what the store and the log throw, among them "No valid head revision defined." for a store without a head.
SAVING_EXPORT std::shared_ptr<Context> createContext(const QString& path, std::shared_ptr<Core::IProgress> progress);

// The id of the head revision of the existing project file at path, read through a connection of its own; throws
// what the store and the log throw.
SAVING_EXPORT vek::ProjectRevisionId readHeadRevision(const QString& path);

} // namespace internal
} // namespace Saving

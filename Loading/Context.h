#pragma once

#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/FragmentStore.h"
#include "vek/revisions/ProjectLog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Core {
class IProgress;
}

namespace vek {
class OpenedFile;
class SQLite3DerivedKeys;
} // namespace vek

namespace Loading {

namespace Builders {
class Registry;
}

// The shared state of one load, made by Loading::load and held by every builder.
//
// Threads: the fields are filled on the loading thread before any builder is built; pool threads then only
// read them (the progress and the registry synchronise themselves, the store follows its own rules).
// schemaVersion is written once by the document builder while it initialises, before the pool starts.
struct Context
{
    std::shared_ptr<Core::IProgress> progress;
    std::shared_ptr<Builders::Registry> registry;
    // Copy of the head revision's index: fragment name to fragment id.
    vek::FragmentIndex fragmentIndex;
    std::shared_ptr<vek::FragmentStore> fragmentStore;
    // The file's revision log, source of the head revision.
    std::unique_ptr<vek::ProjectLog> projectLog;
    // The page keys the store was opened with, which the document keeps for later connections to the file.
    std::shared_ptr<vek::SQLite3DerivedKeys> storeKeys;
    // The file read, held open for the document (Model::Document::getSourceFile); null where the name led to
    // another file once the store was open.
    std::shared_ptr<const vek::OpenedFile> sourceFile;
    // -1 until the compatibility information has been read.
    std::int32_t schemaVersion = -1;
    // The stored type name of every object the planning references, by id; filled by the document builder before
    // it creates the builders of those objects, so that a certificate can only hide an object of a kind it may
    // stand for.
    std::unordered_map<std::string, std::string> plannedObjectTypes;
};

} // namespace Loading

#pragma once

#include "LoadingExport.h"

#include <QString>

#include <functional>
#include <memory>

namespace Core {
class IProgress;
}

namespace Model {
class Document;
}

namespace Loading {

struct Context;

namespace Builders {
class Builder;
}

namespace internal {

// Makes the document builder of a load; an empty pointer fails the load.
using DocumentBuilderFactory = std::function<std::shared_ptr<Builders::Builder>(
    Model::Document& document, const QString& path, std::shared_ptr<Context> context)>;

// Reads the project file at path into the document: opens its store read-only, validates the builders the
// document builder made, builds them on a private thread pool and marks the document opened. False when the file
// cannot be read, a builder fails or throws, builders never become ready, or the progress was cancelled; the
// document is then marked not opened, and the progress carries an error code of ErrorCodes when the failure has
// one. A null progress gives false and leaves the document alone.
//
// Threads: blocks the calling thread (a background thread of the shell) until every builder has ended; the
// objects built reach the document's thread.
LOADING_EXPORT bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                         const DocumentBuilderFactory& createDocumentBuilder);

} // namespace internal
} // namespace Loading

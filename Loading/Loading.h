#pragma once

#include "LoadingExport.h"

#include "Loading/internal/RecoveryOptions.h"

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

// Reads the project file at path into the document, one builder per stored object on a private thread pool, and
// marks the document opened. False when the file cannot be read, a builder fails or throws, or the progress was
// cancelled: the document is then marked not opened, and the progress carries an error code of ErrorCodes when
// the failure has one. A null progress gives false and leaves the document alone. While another program holds the
// planning (saving it, or putting it back in its own opening) the load waits for it, saying so on the progress, for as
// long as a save would.
//
// Threads: blocks the calling thread (a background thread of the shell) until every builder has ended and any wait
// for the planning is over; the objects built reach the document's thread.
LOADING_EXPORT bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress);

namespace internal {

// Makes the document builder of a load; an empty pointer fails the load.
using DocumentBuilderFactory = std::function<std::shared_ptr<Builders::Builder>(
    Model::Document& document, const QString& path, std::shared_ptr<Context> context)>;

// The factory of the load procedure itself: the planning's document builder.
LOADING_EXPORT std::shared_ptr<Builders::Builder> createDocumentBuilder(Model::Document& document, const QString& path,
                                                                        std::shared_ptr<Context> context);

// The load procedure with the document builder made by the factory, the planning's lock waited for and the journal
// recovery run as the options say.
LOADING_EXPORT bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                         const DocumentBuilderFactory& createDocumentBuilder,
                         const RecoveryOptions& recovery = RecoveryOptions());

} // namespace internal
} // namespace Loading

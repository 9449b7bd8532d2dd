#pragma once

#include "LoadingExport.h"

#include "Loading/internal/OpeningOptions.h"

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

// The factory of the load procedure itself: the planning's document builder.
LOADING_EXPORT std::shared_ptr<Builders::Builder> createDocumentBuilder(Model::Document& document, const QString& path,
                                                                        std::shared_ptr<Context> context);

// Loading::load with the document builder made by the factory, and the planning's lock waited for and its journal
// recovered as the options say.
LOADING_EXPORT bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                         const DocumentBuilderFactory& createDocumentBuilder,
                         const OpeningOptions& options = OpeningOptions());

} // namespace internal
} // namespace Loading

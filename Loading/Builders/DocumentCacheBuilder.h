#pragma once

#include "Loading/Builders/Builder.h"
#include "LoadingExport.h"

#include <memory>

namespace Model {
class DocumentCache;
}

namespace Loading {
namespace Builders {

// Restores the document cache stored in the project file, but only when it was written with the head revision:
// its stored revision id must equal the id of the head's parent. A missing, stale or unreadable cache leaves the
// document's cache as it is and does not stop the load. Made without registering: the document builder builds
// it at once while it initialises, on the loading thread.
class LOADING_EXPORT DocumentCacheBuilder : public Builder
{
public:
    static std::shared_ptr<DocumentCacheBuilder> create(Model::DocumentCache& cache, std::shared_ptr<Context> context);

    DocumentCacheBuilder(Model::DocumentCache& cache, std::shared_ptr<Context> context);
    ~DocumentCacheBuilder() override;

    bool build() override;

private:
    Model::DocumentCache& m_cache;
};

} // namespace Builders
} // namespace Loading

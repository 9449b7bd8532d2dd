#pragma once

#include "Saving/Writers/Writer.h"
#include "SavingExport.h"

#include <memory>

namespace Model {
class DocumentCache;
}

namespace Saving {
namespace Writers {

// Stores the document cache as one JSON property of the fragment store, with the id of the revision the save
// started from (the parent of the head just committed): loading takes the cache only while that id is still the
// parent of the head it opens. Runs once after the commit; no part of the writer tree.
class SAVING_EXPORT DocumentCacheWriter : public Writer
{
public:
    // The cache must outlive the writer. Never empty; initialize() is not run.
    static std::shared_ptr<DocumentCacheWriter> create(const Model::DocumentCache& cache,
                                                       std::shared_ptr<Context> context);

    DocumentCacheWriter(const Model::DocumentCache& cache, std::shared_ptr<Context> context);
    ~DocumentCacheWriter() override;

    // False after a warning when the store refused the property.
    bool write() override;

private:
    const Model::DocumentCache& m_cache;
};

} // namespace Writers
} // namespace Saving

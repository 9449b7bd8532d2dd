/*
 * Fills the document's cache from a JSON text kept as a property of the project's fragment store.
 * The text names the revision it belongs to, and its values are copied only when that name fits
 * the parent of the current head. Until that check has passed the cache is not touched.
 */
#include "Loading/Builders/DocumentCacheBuilder.h"

#include "Loading/Context.h"

#include "Logger/Log.h"
#include "Model/DocumentCache.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <stdexcept>
#include <string>

namespace Loading {
namespace Builders {

namespace {
const char* const kDocumentCacheBuilderClassName = "DocumentCacheBuilder";
}

std::shared_ptr<DocumentCacheBuilder> DocumentCacheBuilder::create(Model::DocumentCache& cache,
                                                                   std::shared_ptr<Context> context)
{
    return std::make_shared<DocumentCacheBuilder>(cache, std::move(context));
}

DocumentCacheBuilder::DocumentCacheBuilder(Model::DocumentCache& cache, std::shared_ptr<Context> context)
    : Builder(std::move(context)), m_cache(cache)
{
}

DocumentCacheBuilder::~DocumentCacheBuilder() = default;

bool DocumentCacheBuilder::build()
{
    std::string stored;
    try {
        // Of the failures here, only runtime errors are caught and turned into false; other
        // exceptions leave this method.
        stored = getContext()->fragmentStore->GetProperty(
            Model::DocumentCache::getPropertyName().toUtf8().toStdString(), std::string());
    } catch (const std::runtime_error& error) {
        LOGGER_WARN(kDocumentCacheBuilderClassName, "cannot load document cache - " << error.what());
        return false;
    }
    // Having no stored cache is a normal state, hence the info message and true.
    if (stored.empty()) {
        LOGGER_INFO(kDocumentCacheBuilderClassName, "cannot load document cache");
        return true;
    }
    // Text that is not valid JSON gives an empty object in Qt, hence an empty revision id, which
    // the comparison below turns away without a separate error path.
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(stored)).object();
    const QString storedRevisionId = document.value(Model::DocumentCache::getRevisionIdKey()).toString();
    // A head without parent has no cache of its own: a cache is written with the revision it follows.
    const auto& parentId = getContext()->projectLog->GetHead().GetParentId();
    // If the head is R5 with parent R4, a cache marked R4 is taken and one marked R3 is stale.
    if (!parentId || storedRevisionId != QString::fromStdString(parentId->ToString())) {
        LOGGER_INFO(kDocumentCacheBuilderClassName, "cannot load document cache");
        return true;
    }
    const QJsonObject values = document.value(Model::DocumentCache::getCacheKey()).toObject();
    // Values that are not JSON strings arrive as empty strings, since toString does not convert
    // numbers or booleans. Entries under other keys stay in the cache.
    for (auto it = values.begin(); it != values.end(); ++it)
        m_cache.setValue(it.key(), it.value().toString());
    return true;
}

} // namespace Builders
} // namespace Loading

/*
 * Turns the document cache into one JSON text and sets it as a property of the fragment store. The
 * root object has two keys, one for a revision id and one for the cache entries, so the entries
 * travel with the revision they are tied to. A store that refuses the property leads to a false
 * result, with the cause on the context and the progress.
 */
#include "Saving/Writers/DocumentCacheWriter.h"

#include "Saving/Context.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "Model/DocumentCache.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <exception>

#include <stdexcept>
#include <utility>

namespace Saving {
namespace Writers {

namespace {
const char* const kDocumentCacheWriterClassName = "DocumentCacheWriter";
}

std::shared_ptr<DocumentCacheWriter> DocumentCacheWriter::create(const Model::DocumentCache& cache,
                                                                 std::shared_ptr<Context> context)
{
    return std::make_shared<DocumentCacheWriter>(cache, std::move(context));
}

DocumentCacheWriter::DocumentCacheWriter(const Model::DocumentCache& cache, std::shared_ptr<Context> context)
    : Writer(std::move(context)), m_cache(cache)
{
}

DocumentCacheWriter::~DocumentCacheWriter() = default;

bool DocumentCacheWriter::write()
{
    QJsonObject entries;
    // Each pair becomes one member; inserting a key that is already there replaces its value, so
    // the last one wins.
    for (const auto& entry : m_cache.getData())
        entries.insert(entry.first, QJsonValue(entry.second));

    Context& context = *getContext();
    // After the commit the head is the new revision; its parent is the revision the cache was kept for.
    const vek::ProjectRevisionId& parentId = context.projectLog->GetHead().GetParentId().value();

    QJsonObject root;
    // The id is stored as text, so a reader has to compare it in the form ToString() gives.
    root.insert(Model::DocumentCache::getRevisionIdKey(), QJsonValue(QString::fromUtf8(parentId.ToString().c_str())));
    root.insert(Model::DocumentCache::getCacheKey(), QJsonValue(entries));
    QJsonDocument json;
    json.setObject(root);
    const QString text = QString::fromUtf8(json.toJson());

    try {
        // Name and text both go to the store as UTF-8 bytes, which keeps characters outside ASCII
        // intact.
        context.fragmentStore->SetProperty(Model::DocumentCache::getPropertyName().toUtf8().toStdString(),
                                           text.toUtf8().toStdString());
    } catch (const std::runtime_error& error) {
        LOGGER_WARN(kDocumentCacheWriterClassName, "cannot save cache in fragment store's property - " << error.what());
        context.recordFailure(std::current_exception());
        context.progress->setErrorMessage(QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

} // namespace Writers
} // namespace Saving

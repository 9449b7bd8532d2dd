/*
 * Records in the document's cache whether the tubes of the guide added last are all of the Safe
 * type, so that the answer can still be read once the guide is gone. The index's added signal
 * drives the writing, and the two queries read the stored text back.
 */
#include "ImplantCatalog/Internal/VantorelGuideCache.h"

#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"

namespace ImplantCatalog {
namespace Internal {

namespace {

const char* const guide_cache_class_name = "VantorelGuideCache";
const QString guide_safe_compatible_key = QStringLiteral("GuideSafeCompatible");

} // namespace

VantorelGuideCache::VantorelGuideCache(Model::Document* document, QObject* parent)
    : QObject(parent), m_document(document)
{
    if (!m_document)
        LOGGER_FATAL_ABORT(guide_cache_class_name, "document cannot be null!");
    connect(&m_document->getIndex(), &Model::DocumentIndex::added, this, &VantorelGuideCache::onItemAdded);
}

VantorelGuideCache::~VantorelGuideCache() = default;

void VantorelGuideCache::onItemAdded(std::shared_ptr<Model::Item> item)
{
    const auto* guide = qobject_cast<const Model::Dom::VantorelGuide*>(item.get());
    if (!guide)
        return;
    const std::vector<std::weak_ptr<Model::Dom::Tube>> tubes = guide->getTubes();
    // A guide without tubes says nothing about safety, so an earlier answer stays.
    if (tubes.empty())
        return;
    bool allSafe = true;
    for (const auto& reference : tubes) {
        const auto tube = reference.lock();
        // Tubes that no longer exist are passed over and do not make the guide unsafe.
        if (!tube)
            continue;
        if (tube->getData().Type != vantorel::Tube::TubeType::Safe) {
            allSafe = false;
            break;
        }
    }
    m_document->getCache().setValue(guide_safe_compatible_key,
                                    allSafe ? QStringLiteral("true") : QStringLiteral("false"));
}

vek::optional<bool> VantorelGuideCache::isSafeCompatible() const
{
    const QString value = m_document->getCache().getValue(guide_safe_compatible_key, QString());
    // No stored answer is kept distinct from a stored "false"; isRemoved relies on that.
    if (value.isEmpty())
        return vek::optional<bool>();
    return value == QLatin1String("true");
}

bool VantorelGuideCache::isRemoved() const
{
    const auto guide = m_document->getIndex().findOne([](const std::shared_ptr<Model::Item>& item) {
        return item->metaObject() == &Model::Dom::VantorelGuide::staticMetaObject;
    });
    if (guide)
        return false;
    // No guide is in the index now, so a stored answer means there was one before.
    return isSafeCompatible().has_value();
}

} // namespace Internal
} // namespace ImplantCatalog

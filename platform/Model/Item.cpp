#include "Model/Item.h"

#include "Logger/Log.h"

namespace Model {

Item::Item(std::shared_ptr<IItemDataProvider> provider) : m_provider(std::move(provider))
{
    if (!m_provider)
        LOGGER_FATAL_ABORT("Item", "data provider cannot be null.");
    registerMetaTypes();
}

Item::~Item()
{
    // Attached objects may still look at the item while they go; clear them before the map itself.
    while (!m_attachedObjects.empty()) {
        std::unique_ptr<QObject> object = std::move(m_attachedObjects.begin()->second);
        m_attachedObjects.erase(m_attachedObjects.begin());
    }
}

const vantorel::Uuid& Item::getId() const
{
    return m_provider->getId();
}

const std::string& Item::getTypeName() const
{
    static const std::string none;
    return none;
}

QObject* Item::getAttachedObject(const QString& key) const
{
    const auto it = m_attachedObjects.find(key);
    return it == m_attachedObjects.end() ? nullptr : it->second.get();
}

void Item::setAttachedObject(const QString& key, std::unique_ptr<QObject> object)
{
    if (!object) {
        removeAttachedObject(key);
        return;
    }
    // The old object is deleted after the new one is in place, so that it never sees an empty slot.
    std::unique_ptr<QObject> old = std::move(m_attachedObjects[key]);
    m_attachedObjects[key] = std::move(object);
}

bool Item::removeAttachedObject(const QString& key)
{
    const auto it = m_attachedObjects.find(key);
    if (it == m_attachedObjects.end())
        return false;
    std::unique_ptr<QObject> old = std::move(it->second);
    m_attachedObjects.erase(it);
    return true;
}

} // namespace Model

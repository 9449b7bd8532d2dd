/*
 * Guards a map of texts with one mutex that every access takes, and hands values out as copies, so
 * no caller holds a reference into the map.
 */
#include "Model/DocumentCache.h"

namespace Model {

QString DocumentCache::getPropertyName()
{
    return QStringLiteral("DocumentCache");
}

QString DocumentCache::getRevisionIdKey()
{
    return QStringLiteral("RevisionId");
}

QString DocumentCache::getCacheKey()
{
    return QStringLiteral("Cache");
}

QString DocumentCache::getValue(const QString& key, const QString& defaultValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looked up with find, because operator[] would add an empty entry for a missing key, which
    // getData would then return.
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void DocumentCache::setValue(const QString& key, const QString& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[key] = value;
}

std::map<QString, QString> DocumentCache::getData() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
}

void DocumentCache::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.clear();
}

} // namespace Model

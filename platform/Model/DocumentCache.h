#pragma once

#include "ModelExport.h"

#include <QString>

#include <map>
#include <mutex>

namespace Model {

// Text values under text keys that other modules keep with the document from one opening to the next (for
// example whether the planning's guide is safe-compatible). Saving stores them, with the id of the revision they
// belong to, as one JSON property of the project file; loading restores them when that id matches. The names of
// the property and of its two JSON entries are given here.
//
// Threads: every operation may be called from any thread.
class MODEL_EXPORT DocumentCache
{
public:
    DocumentCache() = default;
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;

    static QString getPropertyName();
    static QString getRevisionIdKey();
    static QString getCacheKey();

    QString getValue(const QString& key, const QString& defaultValue = QString()) const;
    void setValue(const QString& key, const QString& value);
    // Every entry, ordered by key.
    std::map<QString, QString> getData() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::map<QString, QString> m_values;
};

} // namespace Model

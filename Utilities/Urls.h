#pragma once

#include "UtilitiesExport.h"

#include <QMap>
#include <QString>
#include <QUrl>

namespace Utilities {

// Request addresses of the online services, built one way everywhere: slashes between path parts are never
// doubled or lost, and query values reach the server literally (every byte but the unreserved characters is
// percent-encoded). Callers check the ids they put into paths (UUID form) before building a URL.
class UTILITIES_EXPORT Urls
{
public:
    Urls() = delete;

    static QUrl createWithAppendedPath(const QUrl& url, const QString& path);
    // Joins the path to the URL's path with exactly one "/" between them; a path of several segments
    // ("api/v2/orders") keeps its inner slashes. An empty path changes nothing.
    static QUrl& appendPath(QUrl& url, const QString& path);
    // Adds the item after the URL's existing items (an item with the same key stays). An empty key changes
    // nothing.
    static QUrl& appendQueryItem(QUrl& url, const QString& key, const QString& value);
    // "key=value" pairs in ascending key order joined by "&", fully encoded, without a leading "?".
    static QString buildEncodedQuery(const QMap<QString, QString>& items);
};

} // namespace Utilities

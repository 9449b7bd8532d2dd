/*
 * Builds URLs by editing the caller's object in place and returning it, or by editing a copy.
 * Query values are percent-encoded before QUrlQuery gets them.
 */
#include "Utilities/Urls.h"

#include <QUrlQuery>

namespace Utilities {

namespace {

QString encodeQueryValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

QUrl Urls::createWithAppendedPath(const QUrl& url, const QString& path)
{
    QUrl result(url);
    appendPath(result, path);
    return result;
}

QUrl& Urls::appendPath(QUrl& url, const QString& path)
{
    if (path.isEmpty())
        return url;
    QString joined = url.path(QUrl::FullyDecoded);
    const bool pathEndsWithSlash = joined.endsWith(QLatin1Char('/'));
    const bool segmentStartsWithSlash = path.startsWith(QLatin1Char('/'));
    // "/api/" with "/v2" loses one slash and "/api" with "v2" gains one; both give "/api/v2".
    if (pathEndsWithSlash && segmentStartsWithSlash)
        joined.chop(1);
    else if (!pathEndsWithSlash && !segmentStartsWithSlash)
        joined += QLatin1Char('/');
    joined += path;
    url.setPath(joined, QUrl::DecodedMode);
    return url;
}

QUrl& Urls::appendQueryItem(QUrl& url, const QString& key, const QString& value)
{
    if (key.isEmpty())
        return url;
    QUrlQuery query(url);
    // Read fully encoded, the existing items go back with their escapes intact; a decoded "%26"
    // would turn into a separator.
    auto items = query.queryItems(QUrl::FullyEncoded);
    items.append({key, encodeQueryValue(value)});
    query.setQueryItems(items);
    url.setQuery(query);
    return url;
}

QString Urls::buildEncodedQuery(const QMap<QString, QString>& items)
{
    QUrlQuery query;
    for (auto item = items.cbegin(); item != items.cend(); ++item)
        query.addQueryItem(item.key(), encodeQueryValue(item.value()));
    return query.query(QUrl::FullyEncoded);
}

} // namespace Utilities

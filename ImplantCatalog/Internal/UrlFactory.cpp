/*
 * Builds the product-line request address from the stored base address: the path step returns a
 * new URL, and the query items go onto that one, so the base stays unchanged between calls.
 */
#include "ImplantCatalog/Internal/UrlFactory.h"

#include "Utilities/Urls.h"

namespace ImplantCatalog {
namespace Internal {

UrlFactory::UrlFactory(const QUrl& serverUrl) : m_serverUrl(serverUrl) {}

QUrl UrlFactory::createManufacturerProductLineUrl(const QString& manufacturerId, const QString& productLineName) const
{
    QUrl url = Utilities::Urls::createWithAppendedPath(m_serverUrl, QStringLiteral("/Api/Implants"));
    Utilities::Urls::appendQueryItem(url, QStringLiteral("ManufacturerUuid"), manufacturerId);
    Utilities::Urls::appendQueryItem(url, QStringLiteral("ProductLineName"), productLineName);
    return url;
}

} // namespace Internal
} // namespace ImplantCatalog

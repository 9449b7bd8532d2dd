#pragma once

#include "ImplantCatalogExport.h"

#include <QString>
#include <QUrl>

namespace ImplantCatalog {
namespace Internal {

// Addresses of the implant library service below one base address.
class IMPLANTCATALOG_EXPORT UrlFactory
{
public:
    explicit UrlFactory(const QUrl& serverUrl);

    // The base address, "/Api/Implants" (one "/" between), then the query items "ManufacturerUuid" and
    // "ProductLineName" fully percent-encoded, after any items of the base address.
    QUrl createManufacturerProductLineUrl(const QString& manufacturerId, const QString& productLineName) const;

private:
    QUrl m_serverUrl;
};

} // namespace Internal
} // namespace ImplantCatalog

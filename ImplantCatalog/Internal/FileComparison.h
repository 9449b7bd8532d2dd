#pragma once

#include "ImplantCatalogExport.h"

#include <QString>

namespace ImplantCatalog {
namespace Internal {

// Whether two files hold the same bytes: equal sizes of at most maxSize, both readable, compared chunk by chunk
// so that neither sits in memory whole. Threads: any.
IMPLANTCATALOG_EXPORT bool haveEqualBytes(const QString& firstPath, const QString& secondPath, qint64 maxSize);

} // namespace Internal
} // namespace ImplantCatalog

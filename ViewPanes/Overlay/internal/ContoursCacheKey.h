#pragma once

#include <QString>

namespace ViewPanes {
namespace Overlay {
namespace Internal {

// Where a surface's attachment map holds its contour cache: the cache's class name,
// "ViewPanes::Overlay::ContoursCache". Whoever creates the cache and whoever reads it take the key from here.
const QString& contoursCacheKey();

} // namespace Internal
} // namespace Overlay
} // namespace ViewPanes

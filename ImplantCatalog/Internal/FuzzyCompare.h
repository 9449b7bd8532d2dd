#pragma once

#include <algorithm>
#include <cmath>

namespace ImplantCatalog {
namespace Internal {

// Catalogue values that differ only by rounding count as equal; 0 equals only 0.
inline bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1000000000000.0 <= std::min(std::abs(a), std::abs(b));
}

} // namespace Internal
} // namespace ImplantCatalog

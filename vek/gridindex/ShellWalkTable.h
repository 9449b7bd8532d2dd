#pragma once

#include "VekGridIndexIteratorsExport.h"
#include "vek/math3d/CubeElement.h"

#include <array>
#include <vector>

namespace vek {
namespace internal {

// For each of the 256 corner configurations of a cell (bit i set when the sample at cube vertex i is
// >= 0), the edges and faces whose corners do not all agree, in ascending id order: the elements across
// which a surface through the cell continues into a neighbouring cell. Entry c equals entry 255 - c.
// Filled while the library loads and only read afterwards, from any thread.
VEKGRIDINDEXITERATORS_EXPORT extern const std::array<std::vector<CubeElement<3>>, 256> mg_table;

} // namespace internal
} // namespace vek

/*
 * Builds, during static initialisation, the table that tells which edges and faces of a cell have
 * both set and unset corners, for each configuration. CreateTable tries every id below 56 in
 * ascending order and keeps those that CornersAgree rejects.
 */
#include "vek/gridindex/ShellWalkTable.h"

#include "vek/math3d/CubeElementIds.h"

#include <cstdint>

namespace vek {
namespace internal {

namespace {

// The corners of an element: the vertices that agree with its high bits on every axis it does not span.
bool CornersAgree(std::uint32_t i_element, std::uint32_t i_configuration)
{
    const std::uint32_t spanning = CubeTopology::GetSpanningAxes(i_element);
    const std::uint32_t high = CubeTopology::GetHighBits(i_element);
    int set = 0;
    int corners = 0;
    for (std::uint32_t vertex = 0; vertex < 8; ++vertex) {
        // With spanning axes 1 and high bits 2, vertices 2 and 3 match, since both give 2 once bit
        // 0 is masked off.
        if ((vertex & ~spanning) == high) {
            ++corners;
            set += static_cast<int>((i_configuration >> vertex) & 1u);
        }
    }
    return set == 0 || set == corners;
}

} // namespace

std::array<std::vector<CubeElement<3>>, 256> CreateTable()
{
    std::array<std::vector<CubeElement<3>>, 256> table;
    // Configurations 0 and 255 are skipped because all their corners agree, so their entries stay
    // empty.
    for (std::uint32_t configuration = 1; configuration < 255; ++configuration) {
        std::vector<CubeElement<3>>& entry = table[configuration];
        for (std::uint32_t id = 0; id < 56; ++id) {
            const std::uint32_t dimensionality = CubeTopology::GetDimensionality(id);
            const bool isElement = (CubeTopology::GetHighBits(id) & CubeTopology::GetSpanningAxes(id)) == 0;
            if (isElement && (dimensionality == 1 || dimensionality == 2) && !CornersAgree(id, configuration)) {
                entry.push_back(CubeElement<3>(id));
            }
        }
    }
    return table;
}

const std::array<std::vector<CubeElement<3>>, 256> mg_table = CreateTable();

} // namespace internal
} // namespace vek

/*
 * Answers what lies under a pixel from an id and a depth per pixel, both fetched through
 * callbacks. GetObject searches a disc for the nearest depth and turns its id into a node;
 * GetPointOnObject reads one pixel and converts position and depth to normalised coordinates
 * spanning -1 to 1. An id indexes both the node list and the depth ranges, and one beyond either
 * list gets a fallback.
 */
#include "vek/gfx/scenegraph/ObjectPickingMap.h"

#include "vek/gfx/scenegraph/Node.h"

#include <stdexcept>

namespace vek {
namespace scenegraph {

std::shared_ptr<ObjectPickingMap> ObjectPickingMap::Create(SizePixels i_size, ObjectIdFunction i_get_object_id,
                                                           DepthFunction i_get_depth, Nodes ip_nodes,
                                                           DepthRanges i_depth_ranges)
{
    return std::make_shared<ObjectPickingMap>(i_size, std::move(i_get_object_id), std::move(i_get_depth),
                                              std::move(ip_nodes), std::move(i_depth_ranges));
}

ObjectPickingMap::ObjectPickingMap(SizePixels i_size, ObjectIdFunction i_get_object_id, DepthFunction i_get_depth,
                                   Nodes&& ip_nodes, DepthRanges&& i_depth_ranges)
    : m_size(i_size), m_getObjectId(std::move(i_get_object_id)), m_getDepth(std::move(i_get_depth)),
      m_nodes(std::move(ip_nodes)), m_depthRanges(std::move(i_depth_ranges))
{
    if (m_size.IsEmpty())
        throw std::out_of_range("i_size cannot be empty");
    if (!m_getObjectId)
        throw std::invalid_argument("i_get_object_id must be callable");
    if (!m_getDepth)
        throw std::invalid_argument("i_get_depth must be callable");
}

// The whole square around the pixel must lie inside the map, so no read needs clipping: in width
// 7, x 3 allows radius 3 but not 4. The test of i_x against the width comes before the unsigned
// subtraction, which would otherwise wrap.
std::shared_ptr<Node> ObjectPickingMap::GetObject(unsigned long i_x, unsigned long i_y, unsigned long i_radius) const
{
    // x + r >= W, written so that it cannot overflow.
    if (i_radius > i_x || i_radius > i_y || i_x >= m_size.GetWidth() || i_radius >= m_size.GetWidth() - i_x
        || i_y >= m_size.GetHeight() || i_radius >= m_size.GetHeight() - i_y)
        throw std::out_of_range("pixel coordinates out of range");

    auto const radius = static_cast<long long>(i_radius);
    // Starting at 1 and comparing with >= lets a pixel at exactly 1 still count, and of equal
    // depths the one visited last wins.
    float best = 1.0f;
    bool found = false;
    unsigned long bestId = 0;
    for (long long dy = -radius; dy <= radius; ++dy) {
        for (long long dx = -radius; dx <= radius; ++dx) {
            // Cuts the square down to a disc: radius 1 leaves the centre and its four direct
            // neighbours, 5 of 9 pixels.
            if (dx * dx + dy * dy > radius * radius)
                continue;
            auto const x = static_cast<unsigned long>(static_cast<long long>(i_x) + dx);
            auto const y = static_cast<unsigned long>(static_cast<long long>(i_y) + dy);
            float const depth = m_getDepth(x, y);
            if (best >= depth) {
                best = depth;
                bestId = m_getObjectId(x, y);
                found = true;
            }
        }
    }
    return found ? GetObjectForId(bestId) : nullptr;
}

std::shared_ptr<Node> ObjectPickingMap::GetObjectForId(unsigned long i_id) const
{
    return i_id < m_nodes.size() ? m_nodes[i_id] : nullptr;
}

Point<float, 3> ObjectPickingMap::GetPointOnObject(std::shared_ptr<Node>& o_node, unsigned long i_x,
                                                   unsigned long i_y) const
{
    if (i_x >= m_size.GetWidth() || i_y >= m_size.GetHeight())
        throw std::out_of_range("specified pixel coordinates outside of object picking map");
    unsigned long const id = m_getObjectId(i_x, i_y);
    float const depth = m_getDepth(i_x, i_y);
    o_node = GetObjectForId(id);
    auto const width = static_cast<float>(m_size.GetWidth());
    auto const height = static_cast<float>(m_size.GetHeight());
    // Adding 0.5 takes the pixel's centre, and y is flipped so that row 0 lands at the top: in a 4
    // by 4 map pixel (0, 0) gives (-0.75, 0.75).
    return Point<float, 3>((static_cast<float>(i_x) + 0.5f) * 2.0f / width - 1.0f,
                           1.0f - (static_cast<float>(i_y) + 0.5f) * 2.0f / height, GetScreenspaceZ(id, depth));
}

float ObjectPickingMap::GetScreenspaceZ(unsigned long i_id, float i_depth) const
{
    std::pair<double, double> const range = GetDepthRange(i_id);
    // Undoes the id's depth range before scaling: in the range 0.5 to 1 a depth of 0.75 gives 0.
    return static_cast<float>((static_cast<double>(i_depth) - range.first) / (range.second - range.first) * 2.0 - 1.0);
}

std::pair<double, double> ObjectPickingMap::GetDepthRange(unsigned long i_id) const
{
    return i_id < m_depthRanges.size() ? m_depthRanges[i_id] : std::pair<double, double>(0.0, 1.0);
}

} // namespace scenegraph
} // namespace vek

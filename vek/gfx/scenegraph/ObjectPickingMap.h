#pragma once

#include "VekGfxExport.h"
#include "vek/math3d/Point.h"

#include <VekUtility/SizePixels.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vek {
namespace scenegraph {

class Node;

// The object ids and depth codes of a picking pass, with the node and the (near, far) depth range of every id.
// Pixel (x, y) counts x from the left and y from the top. Immutable: any thread may read it; it keeps the
// picked nodes alive until it is released.
class VEKGFX_EXPORT ObjectPickingMap
{
public:
    using ObjectIdFunction = std::function<unsigned long(unsigned long, unsigned long)>;
    // A depth code in [0, 1].
    using DepthFunction = std::function<float(unsigned long, unsigned long)>;
    using Nodes = std::vector<std::shared_ptr<Node>>;
    using DepthRanges = std::vector<std::pair<double, double>>;

    static std::shared_ptr<ObjectPickingMap> Create(SizePixels i_size, ObjectIdFunction i_get_object_id,
                                                    DepthFunction i_get_depth, Nodes ip_nodes,
                                                    DepthRanges i_depth_ranges);
    // Throws std::out_of_range for an empty size, std::invalid_argument for an empty function.
    ObjectPickingMap(SizePixels i_size, ObjectIdFunction i_get_object_id, DepthFunction i_get_depth,
                     Nodes&& ip_nodes, DepthRanges&& i_depth_ranges);

    // The node of the smallest depth code within the disc of the radius around (x, y); among equal codes the
    // last in scan order. Null for background. Throws std::out_of_range unless the disc lies inside the map.
    std::shared_ptr<Node> GetObject(unsigned long i_x, unsigned long i_y, unsigned long i_radius) const;
    // Null when the id has no node.
    std::shared_ptr<Node> GetObjectForId(unsigned long i_id) const;
    // The point at the pixel's centre in normalised device coordinates of the picking projection; sets the
    // node there (null for background). Throws std::out_of_range outside the map.
    Point<float, 3> GetPointOnObject(std::shared_ptr<Node>& o_node, unsigned long i_x, unsigned long i_y) const;
    // The depth code of the id mapped from its depth range to [-1, 1].
    float GetScreenspaceZ(unsigned long i_id, float i_depth) const;
    SizePixels GetSize() const { return m_size; }

private:
    std::pair<double, double> GetDepthRange(unsigned long i_id) const;

    SizePixels m_size;
    ObjectIdFunction m_getObjectId;
    DepthFunction m_getDepth;
    Nodes m_nodes;
    DepthRanges m_depthRanges;
};

} // namespace scenegraph
} // namespace vek

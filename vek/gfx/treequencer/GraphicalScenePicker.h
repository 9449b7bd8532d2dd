#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Frustum.h"
#include "vek/gfx/treequencer/IVisitor.h"
#include "vek/gfx/treequencer/UserClipPlanesStack.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/TransformStack.h"

#include <VekUtility/SizePixels.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace vek {

class FrameBuffer;
class IdDrawingProgram;
class RectPixels;
class RenderBuffer;
class RenderContext;

namespace scenegraph {
class Node;
class ObjectPickingMap;
enum class PickingPriority : int;
} // namespace scenegraph

namespace treequencer {

// Renders the object ids and depths of a scene's pickable geometry nodes into an offscreen buffer and wraps the
// read-back pixels into an ObjectPickingMap. A view keeps one picker: its buffers follow the resolution, in
// steps of 16 pixels. Ids run 1 to 255 in traversal order over the drawn pickable nodes; nodes after the 255th
// are left out of the map with one warning per map. Point clouds and volumes cannot be picked.
// Threads: the thread that holds the device's context, with the context bound.
class VEKGFX_EXPORT GraphicalScenePicker : private IVisitor
{
public:
    // Throws std::invalid_argument for a null context.
    explicit GraphicalScenePicker(std::shared_ptr<RenderContext> ip_context);
    virtual ~GraphicalScenePicker();

    GraphicalScenePicker(GraphicalScenePicker const&) = delete;
    GraphicalScenePicker& operator=(GraphicalScenePicker const&) = delete;

    // The projection that shows the picking rectangle (y counted from the top of the view) across the whole
    // picking buffer. Throws std::out_of_range for an empty size or rectangle.
    static Matrix<float> GetPickingProjection(Matrix<float> const& i_projection, SizePixels i_size,
                                              RectPixels i_picking_rect);
    // The window-depth range of a priority; higher priorities lie nearer. Throws std::runtime_error above 3.
    static std::pair<double, double> GetDepthRange(scenegraph::PickingPriority i_priority, double i_depth_step);

    // Sets the device's view and projection to the given ones and leaves them so. Throws std::out_of_range for
    // an empty resolution; on any failure the pushed device state is popped again.
    std::shared_ptr<scenegraph::ObjectPickingMap> CreatePickingMap(scenegraph::Node& io_root, Matrix<float> i_view,
                                                                   Matrix<float> i_projection,
                                                                   SizePixels i_resolution);

private:
    void PrepareResources(SizePixels i_resolution);

    void Visit(scenegraph::Subtree& io_subtree) override;
    void Visit(scenegraph::Geometry& io_geometry) override;
    void Visit(scenegraph::PointCloud&) override {}
    void Visit(scenegraph::Volume&) override {}

    std::shared_ptr<RenderContext> mp_context;
    std::shared_ptr<FrameBuffer> mp_frameBuffer;
    std::shared_ptr<RenderBuffer> mp_colorBuffer;
    std::shared_ptr<RenderBuffer> mp_depthBuffer;
    std::shared_ptr<IdDrawingProgram> mp_idProgram;
    double m_depthStep = 0.0;
    TransformStack<float> m_transforms;
    std::vector<std::shared_ptr<scenegraph::Node>> m_nodes;
    std::vector<std::pair<double, double>> m_depthRanges;
    Frustum<float> m_frustum;
    UserClipPlanesStack m_clipPlanes;
    // Pickable nodes of the current map that found no id left.
    std::size_t m_nodesLeftOut = 0;
};

} // namespace treequencer
} // namespace vek

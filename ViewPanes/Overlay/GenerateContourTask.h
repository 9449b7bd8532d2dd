#pragma once

#include "Core/Task.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace vek {
class IGeometrySource;
}

namespace VekComponents {
class GeometrySlicer;
}

namespace ViewPanes {
namespace Overlay {

namespace Internal {
class ContourResult;
}

// Cuts a surface's geometry with the plane of one slice through the geometry slicer and publishes the outline in
// model coordinates into its provider's contour (held weakly: the task never keeps it alive).
//
// A slice of several frames (the panoramic slices) is cut only for the implant family: the frame of the
// panoramic curve segment that holds the screw's platform point; other classes get an empty contour.
//
// Threads: a task queued on the task manager runs on a worker from the snapshot taken by takeSnapshot on the GUI
// thread (the surface's transform, its geometry sources, the chosen frame's plane and the slicer), so the worker
// touches neither the surface nor the objects pool; it only checks that the surface still exists. A task that
// was given no snapshot reads all that itself and must run on the GUI thread (contours computed on demand).
class VIEWPANES_EXPORT GenerateContourTask : public Core::Task
{
public:
    using Frames = std::vector<vek::Frame<double>>;

    GenerateContourTask(std::weak_ptr<Model::Dom::Surface> surface, const Frames& frames,
                        std::shared_ptr<Internal::ContourResult> result);
    ~GenerateContourTask() override;

    // GUI thread: takes what the next run uses, for the result's current generation.
    void takeSnapshot();

    // The plane of the only frame, carried into the surface's own coordinates by the inverse of its transform.
    // More than one frame is fatal.
    static vek::Plane<double> createCuttingPlane(const Frames& frames, const vek::Matrix<double>& surfaceTransform);
    // The frames the surface is cut with in a slice of these frames: the frames themselves for a slice of at most
    // one frame, the selected frame (or none) for several. GUI thread.
    static Frames selectFrames(const Model::Dom::Surface& surface, const Frames& frames);

protected:
    bool performImpl() override;

private:
    struct Input
    {
        std::uint64_t generation = 0;
        // False when there is no frame to cut with: the contour is empty.
        bool cut = false;
        std::vector<std::shared_ptr<vek::IGeometrySource>> sources;
        vek::Matrix<double> transform;
        std::optional<vek::Plane<double>> plane;
        VekComponents::GeometrySlicer* slicer = nullptr;
    };

    Input prepare(const Model::Dom::Surface& surface) const;

    const std::weak_ptr<Model::Dom::Surface> m_surface;
    const Frames m_frames;
    const std::weak_ptr<Internal::ContourResult> m_result;
    std::mutex m_snapshotMutex;
    std::optional<Input> m_snapshot;
};

} // namespace Overlay
} // namespace ViewPanes

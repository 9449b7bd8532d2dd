/*
 * Computes the outline of a surface in one slice, in two stages that may run on different threads.
 * prepare gathers everything the cut needs into an Input: the frame chosen for the surface's
 * class, the cutting plane, the geometry sources and the slicer. performImpl then cuts from that
 * Input alone, using the one stored by takeSnapshot or preparing its own when there is none. The
 * generation read in prepare travels with the Input and is handed back to publish together with
 * the contour.
 */
#include "ViewPanes/Overlay/GenerateContourTask.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/Surface.h"
#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/Overlay/internal/ContourResult.h"

#include <functional>
#include <unordered_map>
#include <utility>

namespace ViewPanes {
namespace Overlay {

namespace {

using Frames = GenerateContourTask::Frames;

// Relies on frames being in the order of the curve's segments: a platform point on segment 2
// selects frames[2]. The first visible panoramic curve found is used; without a curve, or with the
// point on no segment, the result is empty.
Frames getFramesForScrew(const Model::Dom::Screw& screw, const Frames& frames)
{
    const auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    const std::shared_ptr<Model::Item> found =
        document->getIndex().findOne([](const std::shared_ptr<Model::Item>& item) {
            const auto* curve = qobject_cast<const Model::Dom::PanoramicCurve*>(item.get());
            return curve && curve->isVisible();
        });
    // The static cast relies on the predicate above, which accepts nothing but panoramic curves;
    // no match leaves a null pointer.
    const auto* curve = static_cast<const Model::Dom::PanoramicCurve*>(found.get());
    // A null curve and an empty one both mean that there is no curve.
    if (!curve || !curve->getCurve())
        return {};
    const int segment = curve->findSegment(screw.getPlatformPoint());
    if (segment < 0)
        return {};
    if (static_cast<std::size_t>(segment) >= frames.size())
        LOGGER_FATAL_ABORT("GenerateContourTask", "index of the panoramic curve segment out of frames number!");
    return {frames[static_cast<std::size_t>(segment)]};
}

// An abutment is shown in the frame of its implant, so the implant's platform point decides.
Frames getFramesForAbutment(const Model::Dom::Surface& surface, const Frames& frames)
{
    const auto& abutment = static_cast<const Model::Dom::Abutment&>(surface);
    const std::shared_ptr<Model::Dom::Implant> implant = abutment.getImplant();
    if (!implant)
        LOGGER_FATAL_ABORT("GenerateContourTask",
                           "cannot get the implant for the abutment; name: " << abutment.getName());
    return getFramesForScrew(*implant, frames);
}

Frames getFramesForRestorativeSpace(const Model::Dom::Surface& surface, const Frames& frames)
{
    const auto& space = static_cast<const Model::Dom::RestorativeSpace&>(surface);
    const std::shared_ptr<Model::Dom::Screw> screw = space.getScrew();
    if (!screw)
        LOGGER_FATAL_ABORT("GenerateContourTask",
                           "cannot get the screw for the restorative space; name: " << space.getName());
    return getFramesForScrew(*screw, frames);
}

Frames getFramesOfScrew(const Model::Dom::Surface& surface, const Frames& frames)
{
    return getFramesForScrew(static_cast<const Model::Dom::Screw&>(surface), frames);
}

using FrameSelector = std::function<Frames(const Model::Dom::Surface&, const Frames&)>;

// Keyed by class-name pointer: only the exact class has a selector.
const std::unordered_map<const char*, FrameSelector>& frameSelectors()
{
    // The lookup compares addresses and not text, so getClassName has to return the very pointer
    // held by the class's meta object.
    static const std::unordered_map<const char*, FrameSelector> selectors = {
        {Model::Dom::Abutment::staticMetaObject.className(), getFramesForAbutment},
        {Model::Dom::FixationScrew::staticMetaObject.className(), getFramesOfScrew},
        {Model::Dom::Implant::staticMetaObject.className(), getFramesOfScrew},
        {Model::Dom::RestorativeSpace::staticMetaObject.className(), getFramesForRestorativeSpace},
    };
    return selectors;
}

} // namespace

GenerateContourTask::GenerateContourTask(std::weak_ptr<Model::Dom::Surface> surface, const Frames& frames,
                                         std::shared_ptr<Internal::ContourResult> result)
    : m_surface(std::move(surface)), m_frames(frames), m_result(result)
{
}

GenerateContourTask::~GenerateContourTask() = default;

// Returns at most one frame for a slice of several, which is what createCuttingPlane depends on.
GenerateContourTask::Frames GenerateContourTask::selectFrames(const Model::Dom::Surface& surface, const Frames& frames)
{
    if (frames.size() <= 1)
        return frames;
    const auto found = frameSelectors().find(surface.getClassName());
    if (found == frameSelectors().end())
        return {};
    return found->second(surface, frames);
}

// An empty list is fatal too; prepare returns before this call when no frame is left. With a
// surface moved by (10, 0, 0), a frame at (12, 0, 0) gives a plane through (2, 0, 0).
vek::Plane<double> GenerateContourTask::createCuttingPlane(const Frames& frames,
                                                           const vek::Matrix<double>& surfaceTransform)
{
    if (frames.size() != 1)
        LOGGER_FATAL_ABORT("GenerateContourTask", "cannot get cutting plane for multiply frames");
    const vek::Frame<double> carried = surfaceTransform.GetInverse() * frames.front();
    return vek::Plane<double>(carried.GetNormal(), carried.GetOrigin());
}

GenerateContourTask::Input GenerateContourTask::prepare(const Model::Dom::Surface& surface) const
{
    Input input;
    const std::shared_ptr<Internal::ContourResult> result = m_result.lock();
    // Zero stands in when the result is gone, and is never published, because an expired result
    // cannot be locked later either.
    input.generation = result ? result->getGeneration() : 0;
    const Frames frames = selectFrames(surface, m_frames);
    // The plane stays unset here, so cut must be checked before the plane is read.
    if (frames.empty())
        return input;
    input.cut = true;
    input.transform = surface.getTransform();
    input.sources = surface.getGeometrySources();
    input.slicer = Core::ObjectsPool::getInstance().find<VekComponents::GeometrySlicer>(true);
    input.plane = createCuttingPlane(frames, input.transform);
    return input;
}

void GenerateContourTask::takeSnapshot()
{
    const std::shared_ptr<Model::Dom::Surface> surface = m_surface.lock();
    if (!surface)
        return;
    // Prepared outside the lock, so a worker waits only for the move into m_snapshot.
    Input input = prepare(*surface);
    std::lock_guard<std::mutex> lock(m_snapshotMutex);
    m_snapshot = std::move(input);
}

bool GenerateContourTask::performImpl()
{
    // A worker only asks whether the surface still exists: it must not hold the last reference to it.
    if (m_surface.expired())
        return false;
    Input input;
    {
        std::unique_lock<std::mutex> lock(m_snapshotMutex);
        if (m_snapshot) {
            // Copied and not moved, so the snapshot remains for a further run. The copy shares
            // ownership of the geometry sources, which keeps them alive during the cut even if the
            // surface goes away.
            input = *m_snapshot;
        } else {
            // Preparing reads the surface and the objects pool and needs no access to the
            // snapshot, so the lock is released first.
            lock.unlock();
            const std::shared_ptr<Model::Dom::Surface> surface = m_surface.lock();
            if (!surface)
                return false;
            input = prepare(*surface);
        }
    }
    // No frame to cut with counts as success: an empty contour is published so that the result
    // still gets an answer for this generation.
    if (!input.cut) {
        if (const std::shared_ptr<Internal::ContourResult> result = m_result.lock())
            result->publish(input.generation, {});
        return true;
    }
    // Checked again just before the costly step, as the surface may have gone since the first
    // check.
    if (m_surface.expired())
        return false;
    Internal::ContourResult::Contours contours =
        input.slicer->generateContour(input.sources, input.transform, *input.plane);
    // Locked only after the cut, so a long computation does not prolong the result's life; if it
    // has gone, the contour is dropped.
    if (const std::shared_ptr<Internal::ContourResult> result = m_result.lock())
        result->publish(input.generation, std::move(contours));
    return true;
}

} // namespace Overlay
} // namespace ViewPanes

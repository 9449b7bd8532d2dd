#include "Clearance/SafetyZoneFactory.h"

#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Clearance/internal/ScrewOutline.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Scan.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/SurfaceOfRevolution.h"
#include "VekMesh3D/SurfaceOfRevolutionMesh.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>

namespace Clearance {

namespace {

using Creator = std::function<bool(std::shared_ptr<Model::Item>)>;

// Sideways clearance between two screws: each outline is widened by this much, so they keep 3.0 apart.
constexpr float kScrewMargin = 1.5f;
// Between a screw and a nerve: the nerve's zone lies this much beyond its radius.
constexpr double kNerveMargin = 2.0;
constexpr std::uint32_t kRevolutionSegments = 40;
constexpr double kNerveCellSize = 0.5;
// The most cells a nerve's grid may have: a damaged or hostile file must not stall the program.
constexpr double kNerveCellBudget = double(std::uint64_t(1) << 26);

std::shared_ptr<SafetyZone> createPolylineRevolutionSafetyZone(std::shared_ptr<Model::Dom::Screw> screw,
                                                               std::vector<vek::Point<float, 2>> points)
{
    const auto data = std::make_shared<const vek::PolylineData<float, 2>>(std::move(points), false);
    const vek::Polyline<float, 2> polyline(data);
    const vek::SurfaceOfRevolution<float> surface(polyline, vek::Matrix<float>());
    auto mesh = std::make_shared<vek::FaceVertexMesh>(vek::CreateSurfaceOfRevolutionMesh(surface, kRevolutionSegments));
    return std::make_shared<SafetyZone>(screw, std::move(mesh));
}

bool createScrewSafetyZones(std::shared_ptr<Model::Item> item)
{
    const auto screw = std::dynamic_pointer_cast<Model::Dom::Screw>(item);
    const std::vector<vek::Point<float, 2>> outline =
        Internal::screwOutline(screw->getScrewData().Parts, static_cast<float>(screw->getTotalLength()));
    std::shared_ptr<SafetyZone> envelope = createPolylineRevolutionSafetyZone(screw, outline);
    std::shared_ptr<SafetyZone> widened =
        createPolylineRevolutionSafetyZone(screw, Internal::widenedOutline(outline, kScrewMargin));

    auto provider = std::make_unique<SafetyZonesProvider>();
    provider->addSafetyZone<Model::Dom::Nerve>(envelope);
    provider->addSafetyZone<Model::Dom::Implant>(widened);
    provider->addSafetyZone<Model::Dom::FixationScrew>(widened);
    screw->setAttachedObject(QString::fromLatin1(SafetyZonesProvider::staticMetaObject.className()),
                             std::move(provider));
    return true;
}

// The scan's box in model coordinates, when the open document has a scan with images.
bool findScanBounds(vek::Rect<double, 3>& bounds)
{
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(false);
    if (!document)
        return false;
    for (const auto& scan : document->getIndex().findAll<Model::Dom::Scan>()) {
        if (const auto block = scan->getImageBlock()) {
            const vek::Rect<double, 3>& physical = block->GetPhysicalBounds();
            bounds = vek::Rect<double, 3>(physical.GetOrigin() + (scan->getPhysicalOrigin() - vek::Point<double, 3>()),
                                          physical.GetExtent());
            return true;
        }
    }
    return false;
}

// Whether the nerve's zone fits the work a nerve can need: its grid stays below the cell budget, and its points
// lie within the scan, grown by the zone's radius, when there is a scan to tell.
bool nerveWithinBudget(const Model::Dom::Nerve& nerve, const vek::ImplicitSurface& surface, double radius)
{
    const vek::Rect<double, 3> box = vek::CalculateBoundingBox(surface);
    double cells = 1.0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(box.GetExtent()[axis]))
            return false;
        cells *= std::ceil(box.GetExtent()[axis] / kNerveCellSize) + 1.0;
    }
    if (!(cells <= kNerveCellBudget))
        return false;
    vek::Rect<double, 3> scan;
    if (!findScanBounds(scan))
        return true;
    const vek::Matrix<double> transform = nerve.getTransform();
    for (const vek::Point<double, 3>& local : nerve.getData().Points) {
        const vek::Point<double, 3> point = transform * local;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double lower = scan.GetOrigin()[axis] - radius;
            const double upper = scan.GetOrigin()[axis] + scan.GetExtent()[axis] + radius;
            if (!(point[axis] >= lower && point[axis] <= upper))
                return false;
        }
    }
    return true;
}

bool createNerveSafetyZone(std::shared_ptr<Model::Item> item)
{
    const auto nerve = std::dynamic_pointer_cast<Model::Dom::Nerve>(item);
    const std::vector<vek::Point<double, 3>> points = nerve->getData().Points;
    const double radius = nerve->getData().Radius + kNerveMargin;

    const vek::PolylineCurveLength<double> curve(points, vek::CurveClosed::Open);
    vek::ImplicitSurface surface(std::make_shared<vek::FunctionPolylineCurveLength>(curve));
    surface.Offset(radius);

    // The seed lies on the zone beyond the first point, away from the next point that differs from it.
    const vek::Point<double, 3>& first = points.front();
    const vek::Point<double, 3>* next = nullptr;
    for (const auto& point : points) {
        if (point != first) {
            next = &point;
            break;
        }
    }
    std::shared_ptr<vek::FaceVertexMesh> mesh;
    if (next && std::isfinite(radius) && radius > 0.0 && nerveWithinBudget(*nerve, surface, radius)) {
        const vek::Point<double, 3> seed = first + radius * vek::GetNormalized(first - *next);
        mesh = std::make_shared<vek::FaceVertexMesh>(vek::Isosurfacing::SingleShellMarchingCubes(
            surface, seed, kNerveCellSize, std::numeric_limits<double>::infinity()));
    }
    if (!mesh || mesh->GetBounds().IsEmpty()) {
        LOGGER_WARN("SafetyZoneFactory",
                    "failed to create nerve safety zone mesh for: " << nerve->getName().toStdWString());
        return false;
    }

    auto provider = std::make_unique<SafetyZonesProvider>();
    const auto zone = std::make_shared<SafetyZone>(nerve, mesh);
    provider->addSafetyZone<Model::Dom::Implant>(zone);
    provider->addSafetyZone<Model::Dom::FixationScrew>(zone);
    nerve->setAttachedObject(QString::fromLatin1(SafetyZonesProvider::staticMetaObject.className()),
                             std::move(provider));
    return true;
}

// Keyed by the class-name pointer of each class's own meta-object: derived classes do not match.
const std::map<const char*, Creator>& creators()
{
    static const std::map<const char*, Creator> table = {
        {Model::Dom::Implant::staticMetaObject.className(), createScrewSafetyZones},
        {Model::Dom::FixationScrew::staticMetaObject.className(), createScrewSafetyZones},
        {Model::Dom::Nerve::staticMetaObject.className(), createNerveSafetyZone},
    };
    return table;
}

const Creator* creatorFor(const std::shared_ptr<Model::Item>& item)
{
    if (!item)
        LOGGER_FATAL_ABORT("SafetyZoneFactory", "invalid (null) object!");
    const auto found = creators().find(item->metaObject()->className());
    return found == creators().end() ? nullptr : &found->second;
}

} // namespace

bool SafetyZoneFactory::isSafetyZoneAvailable(std::shared_ptr<Model::Item> item)
{
    return creatorFor(item) != nullptr;
}

bool SafetyZoneFactory::createSafetyZone(std::shared_ptr<Model::Item> item)
{
    const Creator* creator = creatorFor(item);
    if (!creator)
        return false;
    // Broken data of one object must not end the program from the detector's slot: it fails like a zone that
    // comes out empty.
    try {
        return (*creator)(item);
    } catch (const std::exception& error) {
        const auto* object = qobject_cast<const Model::Dom::Object*>(item.get());
        LOGGER_WARN("SafetyZoneFactory", "failed to create safety zones for: "
                                             << (object ? object->getName() : QString()) << ": " << error.what());
        return false;
    }
}

} // namespace Clearance

#include "VekComponents/GeometrySlicer.h"

#include "Logger/Log.h"
#include "VekComponents/internal/ContourPolyline.h"
#include "meshcutting/SliceResult.h"
#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdint>

namespace VekComponents {

namespace {

bool onApplicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void requireApplicationThread(const char* what)
{
    if (!onApplicationThread())
        LOGGER_FATAL_ABORT("GeometrySlicer", "cache for geometry slicer should be "
                                                 << what << " only in application's thread (UI thread).");
}

} // namespace

GeometrySlicer::GeometrySlicer() = default;

GeometrySlicer::~GeometrySlicer() = default;

QString GeometrySlicer::getGeometryKey(const GeometrySources& sources)
{
    QString key;
    for (const std::shared_ptr<vek::IGeometrySource>& source : sources)
        key += QStringLiteral("[%1]").arg(static_cast<quint64>(reinterpret_cast<std::uintptr_t>(source.get())), 16, 16,
                                          QLatin1Char('0'));
    return key;
}

std::shared_ptr<const vek::scenegraph::Subtree> GeometrySlicer::findCachedSubtree(const GeometrySources& sources) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto found = m_cache.find(getGeometryKey(sources));
    return found == m_cache.end() ? nullptr : found->second;
}

// Scene nodes must end on the thread that made them (the engine counts the users of a thread's task queue on
// that thread), and the cache is dropped on the application's thread. So only that thread fills the cache; another
// thread that meets a list not cached (its owner has just cleared it, or not made it yet) gets a subtree of its own
// for the one cut, which must then go through dropOwnSubtree on that thread. A cached entry made there would also
// outlive the owner's clearing and meet a new source at a freed address.
std::shared_ptr<vek::scenegraph::Subtree> GeometrySlicer::getSubtree(const GeometrySources& sources, bool& own)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    own = false;
    const QString key = getGeometryKey(sources);
    const auto found = m_cache.find(key);
    if (found != m_cache.end())
        return found->second;
    std::shared_ptr<vek::scenegraph::Subtree> subtree = vek::scenegraph::Subtree::Create();
    for (const std::shared_ptr<vek::IGeometrySource>& source : sources) {
        if (source)
            vek::scenegraph::Geometry::Create(source, source)->SetParent(subtree);
    }
    if (onApplicationThread())
        m_cache.emplace(key, subtree);
    else
        own = true;
    return subtree;
}

// The engine slicer keeps its data by node address: it forgets the subtree before the nodes go.
void GeometrySlicer::dropOwnSubtree(std::shared_ptr<vek::scenegraph::Subtree>& subtree)
{
    Reset();
    subtree.reset();
}

void GeometrySlicer::setPlane(slice::SlicerMode mode, const vek::Plane<double>& plane)
{
    SetMode(mode);
    // The float plane a x + b y + c z + d' = 0 stores -d' as its distance.
    SetPlane(vek::Plane<float>(static_cast<float>(plane.GetA()), static_cast<float>(plane.GetB()),
                               static_cast<float>(plane.GetC()), -static_cast<float>(plane.GetD())));
}

void GeometrySlicer::createCache(const GeometrySources& sources)
{
    requireApplicationThread("created");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool own = false;
    getSubtree(sources, own);
}

GeometrySlicer::Contours GeometrySlicer::generateContour(const GeometrySources& sources,
                                                         const vek::Matrix<double>& transform,
                                                         const vek::Plane<double>& plane)
{
    Contours contours;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        setPlane(slice::SlicerMode::Contours, plane);
        bool own = false;
        std::shared_ptr<vek::scenegraph::Subtree> subtree = getSubtree(sources, own);
        subtree->Accept(*this);
        std::shared_ptr<slice::SliceResult> result;
        while (GetNextSliceResult(result)) {
            std::shared_ptr<slice::SliceResult::Contour> contour;
            while (result->GetNextContour(contour)) {
                const vek::Polyline<float, 3>& polyline = contour->GetPolyline();
                Polyline points = Internal::makeContourPolyline(polyline.GetPointSequence(), polyline.IsClosed());
                if (!points.empty())
                    contours.push_back(std::move(points));
            }
        }
        if (own)
            dropOwnSubtree(subtree);
    }
    // Only this call's own result is touched from here on.
    for (Polyline& polyline : contours) {
        for (vek::Point<double, 3>& point : polyline)
            point = transform * point;
    }
    return contours;
}

std::vector<std::shared_ptr<vek::scenegraph::Node>> GeometrySlicer::generateMesh(const GeometrySources& sources,
                                                                                 const vek::Matrix<double>& transform,
                                                                                 const vek::Plane<double>& plane)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setPlane(slice::SlicerMode::ContoursAndCaps, plane);
    ClearResults();
    bool own = false;
    std::shared_ptr<vek::scenegraph::Subtree> subtree = getSubtree(sources, own);
    subtree->Accept(*this);
    const vek::Matrix<float> nodeTransform(transform);
    std::vector<std::shared_ptr<vek::scenegraph::Node>> nodes;
    std::shared_ptr<slice::SliceResult> result;
    while (GetNextSliceResult(result)) {
        std::shared_ptr<vek::IGeometrySource> mesh;
        while (result->GetNextMesh(mesh)) {
            // A contour that could not be filled hands out an empty mesh: no node without a source.
            if (!mesh)
                continue;
            std::shared_ptr<vek::scenegraph::Geometry> node = vek::scenegraph::Geometry::Create(mesh, mesh);
            node->SetTransform(nodeTransform);
            nodes.push_back(std::move(node));
        }
    }
    if (own)
        dropOwnSubtree(subtree);
    return nodes;
}

void GeometrySlicer::clearCache(const GeometrySources& sources)
{
    requireApplicationThread("destroyed");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_cache.erase(getGeometryKey(sources));
    Reset();
}

void GeometrySlicer::clearCache()
{
    requireApplicationThread("destroyed");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_cache.clear();
    Reset();
}

} // namespace VekComponents

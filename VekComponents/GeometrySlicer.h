#pragma once

#include "VekComponentsExport.h"
#include "meshcutting/GeometrySlicer.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Plane.h"
#include "vek/math3d/Point.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vek {
class IGeometrySource;
namespace scenegraph {
class Node;
class Subtree;
} // namespace scenegraph
} // namespace vek

namespace VekComponents {

// The shared service ("VekComponents::GeometrySlicer" in the objects pool) that cuts the geometry of model
// surfaces by planes: the outlines the slice views draw, and the cap meshes of the clipped 3D view.
//
// Per list of geometry sources it caches a scene subtree with one geometry node per source, so the engine slicer
// (the second base, which the cached subtrees accept as their visitor) keeps its per-node slicing data between
// cuts of one surface at other planes. A list is keyed by the identity and order of its sources, not their
// contents: owners clear their entry before dropping their sources, so that a new source at a freed address never
// meets the old slicing data.
//
// Planes are given in the sources' own coordinates; the transform maps results from there into the caller's
// space.
//
// Threads: generateContour and generateMesh may be called from any thread; the cache is built and dropped on the
// application's thread only (createCache, clearCache, or a cut there), anything else is fatal; a cut elsewhere of a
// list not cached builds a subtree of its own and drops it before it returns. Every operation holds one
// recursive mutex while it uses the engine slicer, so cuts never interleave.
class VEKCOMPONENTS_EXPORT GeometrySlicer : public QObject, public slice::GeometrySlicer
{
    Q_OBJECT

public:
    using GeometrySources = std::vector<std::shared_ptr<vek::IGeometrySource>>;
    using Polyline = std::vector<vek::Point<double, 3>>;
    using Contours = std::vector<Polyline>;

    GeometrySlicer();
    ~GeometrySlicer() override;

    // Builds the cached subtree of the list unless it is cached already.
    void createCache(const GeometrySources& sources);
    // The outlines where the plane cuts the sources, each mapped by the transform. A closed outline ends with a
    // copy of its first point, and so does an open one whose ends lie less than 3.0 apart.
    Contours generateContour(const GeometrySources& sources, const vek::Matrix<double>& transform,
                             const vek::Plane<double>& plane);
    // One new, parentless geometry node per cap mesh of the cut, with the transform as its own.
    std::vector<std::shared_ptr<vek::scenegraph::Node>>
    generateMesh(const GeometrySources& sources, const vek::Matrix<double>& transform, const vek::Plane<double>& plane);
    // Forgets the list's subtree and resets the engine slicer, also when the list was never cached.
    void clearCache(const GeometrySources& sources);
    void clearCache();

    // "[<address in 16 lower-case hex digits>]" per source, in list order.
    static QString getGeometryKey(const GeometrySources& sources);
    // The cached subtree of the list, or null.
    std::shared_ptr<const vek::scenegraph::Subtree> findCachedSubtree(const GeometrySources& sources) const;

private:
    // The cached subtree of the list; own is set when the subtree is the caller's, made off the application's
    // thread for one cut.
    std::shared_ptr<vek::scenegraph::Subtree> getSubtree(const GeometrySources& sources, bool& own);
    void dropOwnSubtree(std::shared_ptr<vek::scenegraph::Subtree>& subtree);
    void setPlane(slice::SlicerMode mode, const vek::Plane<double>& plane);

    mutable std::recursive_mutex m_mutex;
    std::map<QString, std::shared_ptr<vek::scenegraph::Subtree>> m_cache;
};

} // namespace VekComponents

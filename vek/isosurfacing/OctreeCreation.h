#pragma once

#include "VekIsosurfacingExport.h"
#include "VekUtility/Optional.h"
#include "vek/isosurfacing/QEFData.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"
#include "vek/octree/ISubdivisionCriterion.h"
#include "vek/octree/Node.h"
#include "vek/octree/OctreeElementLayer.h"
#include "vek/octree/Stepper.h"

#include <cstddef>

namespace vek {

class ImplicitSurface;

namespace Isosurfacing {

using QEFOctreeElementLayer = octree::OctreeElementLayer<optional<QEFVertexData>, optional<QEFEdgeData>,
                                                         optional<QEFFaceData>, optional<QEFCubeData>>;
using QEFCriterion = octree::ISubdivisionCriterion<octree::Stepper<octree::Node<QEFData>>>;

// A plain octree of QEF records over the region (the surface's bounding box without one), mapped onto the unit
// cube, split wherever the criterion asks. Throws std::invalid_argument for an empty region and a tolerance not
// above 0.
VEKISOSURFACING_EXPORT octree::Node<QEFData>
CreateQEFOctree(const ImplicitSurface& i_surface, const QEFCriterion& i_criterion, double i_vertex_tolerance);
VEKISOSURFACING_EXPORT octree::Node<QEFData> CreateQEFOctree(const ImplicitSurface& i_surface,
                                                             const Rect<double, 3>& i_region,
                                                             const QEFCriterion& i_criterion,
                                                             double i_vertex_tolerance);

// The QEF element layer of the sheet through the cell of level i_depth (0 to 30) that holds the seed point: from
// that cell, every cell of the level reachable across crossed edges and faces is computed, shared elements once.
// Surface and seed point are in unit-cube coordinates. Throws std::invalid_argument for a negative or NaN
// tolerance and a depth above 30, before anything is built.
VEKISOSURFACING_EXPORT QEFOctreeElementLayer CreateQEFOctree(const ImplicitSurface& i_surface,
                                                             const Point<double, 3>& i_seed_point, std::size_t i_depth,
                                                             double i_vertex_tolerance);

} // namespace Isosurfacing
} // namespace vek

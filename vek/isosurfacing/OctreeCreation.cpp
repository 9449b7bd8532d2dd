/*
 * Builds QEF octrees in two ways. With a criterion, the surface is mapped onto the unit cube and a
 * root cell is split from the top down. With a seed point, the layer starts out empty and a stack
 * of cell addresses drives a walk along the surface: each address is reached from the root,
 * computed once, and its corner signs select the neighbours to push. An empty cube slot is what
 * marks a cell as not yet computed.
 */
#include "vek/isosurfacing/OctreeCreation.h"

#include "vek/gridindex/ShellWalkTable.h"
#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OELDataHelpers.h"
#include "vek/isosurfacing/SubdivisionStrategy3DFunctionQEF.h"
#include "vek/isosurfacing/internal/QEFDataCalculator.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/octree/Operations.h"
#include "vek/octree/PredefinedNodeDataCalculator.h"

#include <deque>
#include <stdexcept>

namespace vek {
namespace Isosurfacing {

namespace {

using EmptyDataCalculator = octree::PredefinedNodeDataCalculator<QEFVertexSlot, QEFEdgeSlot, QEFFaceSlot, QEFCubeSlot>;

// Addresses of the layer's cells count from the root cell, which is one level below the layer's tree root.
constexpr std::size_t maximumDepth = 30;

} // namespace

octree::Node<QEFData> CreateQEFOctree(const ImplicitSurface& i_surface, const QEFCriterion& i_criterion,
                                      double i_vertex_tolerance)
{
    return CreateQEFOctree(i_surface, CalculateBoundingBox(i_surface), i_criterion, i_vertex_tolerance);
}

octree::Node<QEFData> CreateQEFOctree(const ImplicitSurface& i_surface, const Rect<double, 3>& i_region,
                                      const QEFCriterion& i_criterion, double i_vertex_tolerance)
{
    // Transform changes the surface in place, so it works on a copy. The strategy below must get
    // the function of this copy, since the records are in unit-cube coordinates.
    ImplicitSurface inUnitCube(i_surface);
    inUnitCube.Transform(CalculateTransformToUnitCube(i_region));
    // Computing the root record already checks the tolerance, so a bad one throws before any
    // subdivision.
    octree::Node<QEFData> root(QEFData(inUnitCube, octree::IndexStack(), i_vertex_tolerance, ClampToElement));
    const octree::Stepper<octree::Node<QEFData>> stepper(root);
    const octree::SubdivisionStrategy3DFunctionQEF strategy(inUnitCube.GetFunction(), i_vertex_tolerance);
    octree::Subdivide(stepper, i_criterion, strategy);
    return root;
}

QEFOctreeElementLayer CreateQEFOctree(const ImplicitSurface& i_surface, const Point<double, 3>& i_seed_point,
                                      std::size_t i_depth, double i_vertex_tolerance)
{
    // Written as a negation so that NaN, which fails every ordered comparison, is rejected too.
    if (!(i_vertex_tolerance >= 0.0)) {
        throw std::invalid_argument("i_vertex_tolerance should be >= 0.");
    }
    if (i_depth > maximumDepth) {
        throw std::invalid_argument("i_depth should be <= 30.");
    }
    // Fills the nodes made on the way down with empty slots, so that has_value below can tell
    // computed cells from merely created ones.
    const EmptyDataCalculator empty({}, {}, {}, QEFCubeSlot(), true);
    QEFDataCalculator qef(i_surface, i_vertex_tolerance);
    QEFOctreeElementLayer layer(empty);

    std::deque<octree::IndexStack> work;
    work.push_back(octree::IndexStack(i_seed_point, i_depth));
    while (!work.empty()) {
        auto stepper = layer.GetRootStepper();
        // Must be a copy: the entry is popped before the address is used for the neighbours, and
        // push_back would follow.
        const octree::IndexStack cell = work.back();
        octree::IndexStack way = cell;
        // Every cell on the way is split once, the first time a walk passes through it.
        while (way.GetLevel() != 0) {
            if (stepper.IsLeaf()) {
                stepper.Subdivide(empty);
            }
            // The top index is the step nearest the root. A cell of level 2 takes two rounds, each
            // using up one index, until the level is 0.
            const auto child = CubeElementIds::Vertex(way.GetIndexTop());
            if (!stepper.IsLeaf()) {
                stepper.GoToChild(child);
            }
            way.PopTop(1);
        }
        // Several neighbours can push the same cell before it is computed. Later copies are
        // dropped here, which also ends the walk on a closed sheet.
        if (stepper.GetCubeData().has_value()) {
            work.pop_back();
            continue;
        }
        // The calculator needs the address before SetData asks it for this cell's records.
        qef.SetIndexStack(cell);
        stepper.SetData(qef);
        const QEFConstOELStepper view(octree::Stepper<const QEFOctreeElementLayer::NodeType>(
            static_cast<const octree::Stepper<QEFOctreeElementLayer::NodeType>&>(stepper)));
        // Reads the corner values just stored by SetData, so it has to come after it.
        const unsigned char configuration =
            MarchingCubesTable::CalculateConfiguration(Functions3D::GetCornerEvaluations(view));
        work.pop_back();
        // Each listed element leads to one neighbour of the same level. Nothing is checked for
        // repeats here, as the test on the cube slot does that.
        for (const CubeElement<3>& element : vek::internal::mg_table[configuration]) {
            octree::IndexStack neighbour = cell;
            neighbour.Step(element);
            work.push_back(neighbour);
        }
    }
    return layer;
}

} // namespace Isosurfacing
} // namespace vek

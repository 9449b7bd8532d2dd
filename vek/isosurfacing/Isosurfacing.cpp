#include "vek/isosurfacing/Isosurfacing.h"

#include "vek/functions3d/IFunction3D.h"
#include "vek/functions3d/SampleFunctionToOctree.h"
#include "vek/functions3d/SubdivisionCriterionTrilinearInterpolationError.h"
#include "vek/gridindex/GridIndexIteratorExpandingBoxShell.h"
#include "vek/gridindex/GridIndexWalkerIsosurfaceShell.h"
#include "vek/isosurfacing/BoundingBoxCalculations.h"
#include "vek/isosurfacing/ITriangleContainer.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OELDataHelpers.h"
#include "vek/isosurfacing/OctreeCreation.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/isosurfacing/TriangleContainerMesh.h"
#include "vek/isosurfacing/TriangleContainerTransform.h"
#include "vek/isosurfacing/VisitorDualContouring.h"
#include "vek/isosurfacing/internal/CubeEdge.h"
#include "vek/isosurfacing/internal/FragmentPoints.h"
#include "vek/math3d/CalculateTransformToUnitCube.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"
#include "vek/math3d/RootFinding.h"
#include "vek/math3d/Segment.h"
#include "vek/octree/Traversal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek {
namespace Isosurfacing {

namespace {

struct GridIndex
{
    std::int32_t x;
    std::int32_t y;
    std::int32_t z;

    bool operator==(const GridIndex& i_other) const { return x == i_other.x && y == i_other.y && z == i_other.z; }
};

struct GridIndexHash
{
    std::size_t operator()(const GridIndex& i_index) const
    {
        const std::uint64_t mask = 0x1FFFFF;
        return static_cast<std::size_t>((std::uint64_t(std::uint32_t(i_index.x)) & mask) |
                                        ((std::uint64_t(std::uint32_t(i_index.y)) & mask) << 21) |
                                        ((std::uint64_t(std::uint32_t(i_index.z)) & mask) << 42));
    }
};

// Cell indices are signed 32-bit; larger grids cannot be addressed.
constexpr double maximumCount = double(std::numeric_limits<std::int32_t>::max());

void CheckCountsAddressable(const SizeVoxels& i_voxels, const char* i_message)
{
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (i_voxels[axis] > static_cast<unsigned long>(std::numeric_limits<std::int32_t>::max())) {
            throw std::invalid_argument(i_message);
        }
    }
}

double Step(const Grid& i_grid, std::size_t i_axis)
{
    return i_grid.bounds.GetExtent()[i_axis] / double(i_grid.voxels[i_axis]);
}

bool InGrid(const GridIndex& i_cell, const SizeVoxels& i_voxels)
{
    const std::int32_t cell[3] = {i_cell.x, i_cell.y, i_cell.z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (cell[axis] < 0 || std::int64_t(cell[axis]) >= std::int64_t(i_voxels[axis])) {
            return false;
        }
    }
    return true;
}

Point<double, 3> LatticePoint(const Grid& i_grid, const double (&i_step)[3], std::int32_t i_x, std::int32_t i_y,
                              std::int32_t i_z)
{
    const Point<double, 3>& origin = i_grid.bounds.GetOrigin();
    return Point<double, 3>(double(i_x) * i_step[0] + origin[0], double(i_y) * i_step[1] + origin[1],
                            double(i_z) * i_step[2] + origin[2]);
}

std::array<double, 8> Samples(const IFunction3D& i_function, const Grid& i_grid, const double (&i_step)[3],
                              const GridIndex& i_cell)
{
    std::array<double, 8> samples;
    for (std::int32_t corner = 0; corner < 8; ++corner) {
        samples[corner] = i_function.Evaluate(LatticePoint(
            i_grid, i_step, i_cell.x + (corner & 1), i_cell.y + ((corner >> 1) & 1), i_cell.z + ((corner >> 2) & 1)));
    }
    return samples;
}

// Grids of up to this many lattice points keep a walk's values and visited cells in flat tables over the grid;
// larger ones in hash tables. The value table is written only where the walk evaluates, so its untouched pages
// cost no memory; the tables of evaluated points and seen cells, a byte each, are cleared whole.
constexpr std::uint64_t flatLatticeLimit = std::uint64_t(1) << 21;

// The product of three counts, or flatLatticeLimit + 1 when it is larger.
std::uint64_t CappedProduct(std::uint64_t i_a, std::uint64_t i_b, std::uint64_t i_c)
{
    const std::uint64_t tooMany = flatLatticeLimit + 1;
    if (i_a > flatLatticeLimit || i_b > flatLatticeLimit || i_c > flatLatticeLimit || i_a * i_b > flatLatticeLimit) {
        return tooMany;
    }
    const std::uint64_t product = i_a * i_b * i_c;
    return product > flatLatticeLimit ? tooMany : product;
}

// The cells a walk over a grid too large for flat tables has pushed. Cells outside the grid count as seen, so that
// the walk never pushes them.
class VisitedCells
{
public:
    explicit VisitedCells(const SizeVoxels& i_voxels)
        : m_counts{std::uint64_t(i_voxels[0]), std::uint64_t(i_voxels[1]), std::uint64_t(i_voxels[2])}
    {
    }

    // As a set's insert: the cell, and whether it was new.
    std::pair<GridIndex, bool> insert(const GridIndex& i_cell)
    {
        if (std::uint64_t(std::int64_t(i_cell.x)) >= m_counts[0] ||
            std::uint64_t(std::int64_t(i_cell.y)) >= m_counts[1] ||
            std::uint64_t(std::int64_t(i_cell.z)) >= m_counts[2]) {
            return std::make_pair(i_cell, false);
        }
        return std::make_pair(i_cell, m_hashed.insert(i_cell).second);
    }

private:
    std::uint64_t m_counts[3];
    std::unordered_set<GridIndex, GridIndexHash> m_hashed;
};

// What a walk knows of a lattice point: the field's value there and, for the point entry's mesh, the mesh index of
// the vertex last placed on each of the three lattice edges that start at it (along x, y, z).
struct LatticeEntry
{
    static constexpr std::uint32_t noVertex = std::numeric_limits<std::uint32_t>::max();

    double value;
    std::uint32_t edgeVertices[3];
};

// The lattice points of one walk, each evaluated once however many cells share it.
class LatticeValues
{
public:
    LatticeValues(const IFunction3D& i_function, const Grid& i_grid, const double (&i_step)[3])
        : m_function(i_function), m_grid(i_grid), m_step{i_step[0], i_step[1], i_step[2]},
          m_rowLength(std::int64_t(i_grid.voxels[0]) + 2),
          m_sliceLength(m_rowLength * (std::int64_t(i_grid.voxels[1]) + 2)),
          m_flat(CappedProduct(i_grid.voxels[0] + 1, i_grid.voxels[1] + 1, i_grid.voxels[2] + 1) <= flatLatticeLimit),
          m_known(m_flat ? std::size_t(m_sliceLength) * (i_grid.voxels[2] + 1) : 0, 0),
          mp_entries(m_flat ? new LatticeEntry[std::size_t(m_sliceLength) * (i_grid.voxels[2] + 1)] : nullptr)
    {
        for (unsigned corner = 0; corner < 8; ++corner) {
            m_cornerSteps[corner] =
                (corner & 1) + ((corner >> 1) & 1) * m_rowLength + ((corner >> 2) & 1) * m_sliceLength;
        }
    }

    // Whether the tables lie flat over the lattice, so that FlatCellSamples serves.
    bool IsFlat() const { return m_flat; }

    // The flat tables' rows and slices are those of the grid padded by one cell on every side: a cell's place
    // there less this is the place of its first lattice point.
    std::int64_t PaddedCellOffset() const { return m_sliceLength + m_rowLength + 1; }

    // The samples of a cell of the grid, in corner order, as Samples gives them, from the cell's place in the
    // padded grid. The cell's corner entries stay at hand until the next cell.
    std::array<double, 8> FlatCellSamples(std::int32_t i_x, std::int32_t i_y, std::int32_t i_z, std::int64_t i_padded)
    {
        std::array<double, 8> samples;
        const std::int64_t base = i_padded - PaddedCellOffset();
        // Written out corner by corner, so that each corner's test has a branch of its own to predict.
        const auto sample = [&](std::int32_t i_corner) {
            const std::uint64_t index = std::uint64_t(base + m_cornerSteps[i_corner]);
            LatticeEntry* p_entry = &mp_entries[index];
            if (m_known[index] == 0) {
                m_known[index] = 1;
                *p_entry =
                    Evaluate(GridIndex{i_x + (i_corner & 1), i_y + ((i_corner >> 1) & 1), i_z + ((i_corner >> 2) & 1)});
            }
            m_corners[std::size_t(i_corner)] = p_entry;
            samples[std::size_t(i_corner)] = p_entry->value;
        };
        sample(0);
        sample(1);
        sample(2);
        sample(3);
        sample(4);
        sample(5);
        sample(6);
        sample(7);
        return samples;
    }

    // As FlatCellSamples, for tables that do not lie flat.
    std::array<double, 8> HashedCellSamples(const GridIndex& i_cell)
    {
        std::array<double, 8> samples;
        for (std::int32_t corner = 0; corner < 8; ++corner) {
            const GridIndex point{i_cell.x + (corner & 1), i_cell.y + ((corner >> 1) & 1),
                                  i_cell.z + ((corner >> 2) & 1)};
            auto found = m_hashed.find(point);
            if (found == m_hashed.end()) {
                found = m_hashed.emplace(point, Evaluate(point)).first;
            }
            m_corners[corner] = &found->second;
            samples[corner] = found->second.value;
        }
        return samples;
    }

    LatticeEntry& Corner(unsigned i_corner) const { return *m_corners[i_corner]; }

private:
    LatticeEntry Evaluate(const GridIndex& i_point) const
    {
        const double value = m_function.Evaluate(LatticePoint(m_grid, m_step, i_point.x, i_point.y, i_point.z));
        return LatticeEntry{value, {LatticeEntry::noVertex, LatticeEntry::noVertex, LatticeEntry::noVertex}};
    }

    const IFunction3D& m_function;
    const Grid& m_grid;
    const double m_step[3];
    std::int64_t m_rowLength;
    std::int64_t m_sliceLength;
    bool m_flat;
    std::vector<unsigned char> m_known;
    std::unique_ptr<LatticeEntry[]> mp_entries;
    // Node-based: entries keep their addresses while the table grows.
    std::unordered_map<GridIndex, LatticeEntry, GridIndexHash> m_hashed;
    std::int64_t m_cornerSteps[8];
    std::array<LatticeEntry*, 8> m_corners{};
};

// The map of the unit cube onto the current cell: the product of the cell's matrix (origin at the cell's first
// lattice point, axes the steps) written out with its zero terms, so that the points are those of that matrix to
// the last bit without a matrix per cell.
class CellFrame
{
public:
    explicit CellFrame(const double (&i_step)[3]) : m_step{i_step[0], i_step[1], i_step[2]} {}

    void MoveTo(const Point<double, 3>& i_origin) { m_origin = i_origin; }

    __attribute__((always_inline)) Point<double, 3> ToWorld(const Point<double, 3>& i_local) const
    {
        return Point<double, 3>(m_step[0] * i_local[0] + 0.0 * i_local[1] + 0.0 * i_local[2] + m_origin[0],
                                0.0 * i_local[0] + m_step[1] * i_local[1] + 0.0 * i_local[2] + m_origin[1],
                                0.0 * i_local[0] + 0.0 * i_local[1] + m_step[2] * i_local[2] + m_origin[2]);
    }

private:
    const double m_step[3];
    Point<double, 3> m_origin;
};

// Places the operator's unit-cube triangles in the current cell and hands them on through the target's public
// operations.
class CellPlacement : public ITriangleContainer
{
public:
    CellPlacement(std::shared_ptr<ITriangleContainer> ip_target, const CellFrame& i_frame)
        : mp_target(std::move(ip_target)), m_frame(i_frame)
    {
        if (!mp_target) {
            throw std::invalid_argument("ip_container cannot be null");
        }
    }

protected:
    void AddTriangle_(const std::array<Point<double, 3>, 3>& i_corners) override
    {
        mp_target->AddTriangle(
            {m_frame.ToWorld(i_corners[0]), m_frame.ToWorld(i_corners[1]), m_frame.ToWorld(i_corners[2])});
    }
    void AddTriangles_(const std::vector<Point<double, 3>>& i_points,
                       const std::vector<std::array<std::size_t, 3>>& i_triangles) override
    {
        mp_target->AddTriangles(World(i_points), i_triangles);
    }
    void AddTriangleFan_(const std::vector<Point<double, 3>>& i_points, TriangleFanStatus i_status) override
    {
        mp_target->AddTriangleFan(World(i_points), i_status);
    }
    void AddTriangleStrip_(const std::vector<Point<double, 3>>& i_points) override
    {
        mp_target->AddTriangleStrip(World(i_points));
    }

private:
    const std::vector<Point<double, 3>>& World(const std::vector<Point<double, 3>>& i_points)
    {
        m_world.clear();
        for (const auto& point : i_points) {
            m_world.push_back(m_frame.ToWorld(point));
        }
        return m_world;
    }

    std::shared_ptr<ITriangleContainer> mp_target;
    const CellFrame& m_frame;
    std::vector<Point<double, 3>> m_world;
};

// The crossing by root finding on the field along the edge, placed in the current cell.
OperatorMarchingCubes::CrossingFunction RootCrossing(const IFunction3D& i_function, const CellFrame& i_frame,
                                                     double i_tolerance)
{
    return [&i_function, &i_frame, i_tolerance](double i_low, double i_high, const Segment<double, 3>& i_edge) {
        const auto along = [&](double i_t) {
            if (i_t == 0.0) {
                return i_low;
            }
            if (i_t == 1.0) {
                return i_high;
            }
            const double t = i_t < 0.0 ? 0.0 : (i_t > 1.0 ? 1.0 : i_t);
            const Point<double, 3>& a = i_edge.GetStart();
            const Point<double, 3>& b = i_edge.GetEnd();
            const Point<double, 3> local(a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2]));
            return i_function.Evaluate(i_frame.ToWorld(local));
        };
        const double root = RootFinding::RegulaFalsi(along, Range<double>(0.0, 1.0), i_tolerance);
        // A field that never comes within the tolerance (a jump across zero) still crosses between two samples of
        // different sides: the linear crossing keeps the sheet closed there.
        if (std::isnan(root) && !std::isnan(i_low) && !std::isnan(i_high) && (i_low >= 0.0) != (i_high >= 0.0)) {
            return OperatorMarchingCubes::DefaultCrossing(i_low, i_high, i_edge);
        }
        return root;
    };
}

// The mesh's points by value, as the vertex filter merges them (equal by ==: +0 and -0 alike, a NaN coordinate never),
// in an open-addressing table of mesh indices: no allocation per point, and a hash that mixes the coordinates.
class MeshPointTable
{
public:
    // Sized for about i_expected points, so that a walk seldom grows it.
    MeshPointTable(std::vector<Point<float, 3>>& io_points, std::size_t i_expected)
        : m_points(io_points), m_slots(SlotsFor(i_expected), empty)
    {
    }

    const std::vector<Point<float, 3>>& GetPoints() const { return m_points; }

    // Adds a point without listing it: for a point that no later Insert can equal.
    std::uint32_t AddUnlisted(const Point<float, 3>& i_point) { return Add(i_point); }

    std::uint32_t Insert(const Point<float, 3>& i_point)
    {
        if (std::isnan(i_point[0]) || std::isnan(i_point[1]) || std::isnan(i_point[2])) {
            return Add(i_point);
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = Hash(i_point) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t index = m_slots[slot];
            if (index == empty) {
                const std::uint32_t added = Add(i_point);
                m_slots[slot] = added;
                if (++m_count * 2 > m_slots.size()) {
                    Grow();
                }
                return added;
            }
            if (m_points[index] == i_point) {
                return index;
            }
        }
    }

private:
    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();

    // As FaceVertexMesh::AddPoint.
    std::uint32_t Add(const Point<float, 3>& i_point)
    {
        if (m_points.size() > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("A FaceVertexMesh holds at most 2^32 points");
        }
        m_points.push_back(i_point);
        return static_cast<std::uint32_t>(m_points.size() - 1);
    }

    static std::size_t SlotsFor(std::size_t i_expected)
    {
        std::size_t slots = 1024;
        while (slots < 2 * i_expected && slots < (std::size_t(1) << 24)) {
            slots *= 2;
        }
        return slots;
    }

    static std::size_t Hash(const Point<float, 3>& i_point)
    {
        std::uint64_t bits[3];
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Both zeros hash alike, as they merge.
            const float coordinate = i_point[axis] == 0.0f ? 0.0f : i_point[axis];
            std::uint32_t pattern;
            std::memcpy(&pattern, &coordinate, sizeof(pattern));
            bits[axis] = pattern;
        }
        std::uint64_t hash = (bits[0] | (bits[1] << 32)) * 0x9E3779B97F4A7C15ull;
        hash ^= (bits[2] + (hash >> 29)) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }

    void Grow()
    {
        std::vector<std::uint32_t> slots(m_slots.size() * 2, empty);
        const std::size_t mask = slots.size() - 1;
        for (const std::uint32_t index : m_slots) {
            if (index == empty) {
                continue;
            }
            std::size_t slot = Hash(m_points[index]) & mask;
            while (slots[slot] != empty) {
                slot = (slot + 1) & mask;
            }
            slots[slot] = index;
        }
        m_slots.swap(slots);
    }

    std::vector<Point<float, 3>>& m_points;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_count = 0;
};

// Builds the point entry's mesh straight from the cells: the mesh a TriangleContainerMesh would build from the
// operator's fragments placed in their cells, point for point and triangle for triangle. A lattice edge remembers
// the mesh index of its vertex, so the cells sharing the edge look the point up in the point table only when
// their own placement narrows to another float point.
class CellMeshBuilder
{
public:
    CellMeshBuilder(FaceVertexMesh& io_mesh, LatticeValues& io_values, const CellFrame& i_frame, const Grid& i_grid,
                    const double (&i_step)[3], std::size_t i_expected_points)
        : m_mesh(io_mesh), m_points(m_meshPoints, i_expected_points / 8), m_values(io_values), m_frame(i_frame),
          m_unitCubeEdges(internal::UnitCubeEdges())
    {
        // Most vertices reach the mesh without the point table. A sheet has about twice as many triangles as points.
        const std::size_t reserved = std::min<std::size_t>(i_expected_points, std::size_t(1) << 16);
        m_meshPoints.reserve(reserved);
        m_triangles.reserve(2 * reserved);
        // Beyond this many cells on an axis the tables would cost more than they save: such a grid is mostly empty.
        const unsigned long tableLimit = 1ul << 16;
        if (i_grid.voxels[0] > tableLimit || i_grid.voxels[1] > tableLimit || i_grid.voxels[2] > tableLimit) {
            return;
        }
        CellFrame frame(i_step);
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const std::int32_t count = std::int32_t(i_grid.voxels[axis]);
            m_alike[axis].assign(std::size_t(count) + 1, 1);
            Point<double, 3> farSide(0.0, 0.0, 0.0);
            farSide[axis] = 1.0;
            for (std::int32_t j = 1; j < count; ++j) {
                frame.MoveTo(LatticePoint(i_grid, i_step, j, j, j));
                const float near = static_cast<float>(frame.ToWorld(Point<double, 3>(0.0, 0.0, 0.0))[axis]);
                frame.MoveTo(LatticePoint(i_grid, i_step, j - 1, j - 1, j - 1));
                const float far = static_cast<float>(frame.ToWorld(farSide)[axis]);
                m_alike[axis][std::size_t(j)] = std::memcmp(&near, &far, sizeof(float)) == 0 ? 1 : 0;
            }
        }
    }

    // As OperatorMarchingCubes::Operate on a TriangleContainerMesh through the cell's placement. A crossing that
    // depends on the two samples alone (TSamplesOnly) puts a lattice edge's vertex at the same parameter from every
    // cell around the edge: where those cells also place the edge's line alike, a remembered vertex is this cell's
    // point without computing it again.
    template <bool TSamplesOnly, typename TCrossing>
    void Emit(const GridIndex& i_cell, const std::array<double, 8>& i_samples, unsigned char i_configuration,
              TCrossing&& i_crossing)
    {
        const CellFragments& fragments = CellFragmentTable()[i_configuration];
        // Of two finite samples on different sides the linear crossing is never NaN: no fragment is dropped, and
        // the cell's vertices can go to the mesh in order, then its triangles.
        bool finite = true;
        for (std::size_t corner = 0; corner < 8; ++corner) {
            finite &= std::abs(i_samples[corner]) < std::numeric_limits<double>::infinity();
        }
        if (TSamplesOnly && finite) {
            const std::vector<Segment<double, 3>>& edges = m_unitCubeEdges;
            const unsigned alike = AlikeSides(i_cell);
            for (unsigned v = 0; v < fragments.vertexCount; ++v) {
                const FragmentVertex& vertex = fragments.vertices[v];
                std::uint32_t index = m_values.Corner(vertex.corner).edgeVertices[vertex.axis];
                if (index == LatticeEntry::noVertex || (alike & vertex.sides) != vertex.sides) {
                    internal::CalculateFragmentPoint(i_samples, vertex.edge, edges[vertex.edge & 63u], i_crossing,
                                                     m_local[v]);
                    index = Place(vertex, m_local[v], edges[vertex.edge & 63u]);
                }
                m_indices[v] = index;
            }
            AddTriangles(m_indices.data(), fragments.cellTriangles, fragments.triangleCount);
            return;
        }
        const unsigned alike = TSamplesOnly ? AlikeSides(i_cell) : 0u;
        const FragmentVertex* p_vertex = fragments.vertices;
        const unsigned char* p_corners = fragments.triangles;
        for (unsigned f = 0; f < fragments.count; ++f) {
            const unsigned vertexCount = fragments.vertexCounts[f];
            const FragmentVertex* p_vertices = p_vertex;
            p_vertex += vertexCount;
            const unsigned char* p_triangles = p_corners;
            p_corners += 3 * (vertexCount - 2);
            bool dropped = false;
            for (unsigned v = 0; v < vertexCount; ++v) {
                const FragmentVertex& vertex = p_vertices[v];
                m_indices[v] = LatticeEntry::noVertex;
                if (TSamplesOnly) {
                    const std::uint32_t remembered = m_values.Corner(vertex.corner).edgeVertices[vertex.axis];
                    if (remembered != LatticeEntry::noVertex && (alike & vertex.sides) == vertex.sides) {
                        m_indices[v] = remembered;
                        continue;
                    }
                }
                if (!internal::CalculateFragmentPoint(i_samples, vertex.edge, i_crossing, m_local[v])) {
                    dropped = true;
                    break;
                }
            }
            if (dropped) {
                continue;
            }
            for (unsigned v = 0; v < vertexCount; ++v) {
                if (TSamplesOnly && m_indices[v] != LatticeEntry::noVertex) {
                    continue;
                }
                m_indices[v] = Place(p_vertices[v], m_local[v]);
            }
            AddTriangles(m_indices.data(), p_triangles, vertexCount - 2);
        }
    }

    // Hands the points and triangles built so far to the mesh.
    void Finish() { m_mesh.Append(std::move(m_meshPoints), std::move(m_triangles)); }

private:
    // A fragment vertex: its edge, the corner the edge starts at and its axis, and the sides of the cell (bit
    // 2 axis + side) whose lattice planes hold the edge's line.
    struct FragmentVertex
    {
        CubeElementIds::Edge edge;
        unsigned char corner;
        unsigned char axis;
        unsigned char sides;
    };

    // A configuration's fragments, laid out flat: vertex counts, then all vertices and all triangles in order,
    // each triangle's corners numbered within its fragment (triangles) and within the cell (cellTriangles).
    struct CellFragments
    {
        unsigned count = 0;
        std::array<unsigned char, 4> vertexCounts{};
        unsigned vertexCount = 0;
        unsigned triangleCount = 0;
        const FragmentVertex* vertices = nullptr;
        const unsigned char* triangles = nullptr;
        const unsigned char* cellTriangles = nullptr;
    };

    // The triangles of the corner indices, leaving out those with two equal corners.
    void AddTriangles(const std::uint32_t* i_indices, const unsigned char* i_corners, unsigned i_count)
    {
        for (unsigned t = 0; t < i_count; ++t) {
            const std::uint32_t a = i_indices[i_corners[3 * t]];
            const std::uint32_t b = i_indices[i_corners[3 * t + 1]];
            const std::uint32_t c = i_indices[i_corners[3 * t + 2]];
            if (a != b && b != c && a != c) {
                m_triangles.emplace_back(a, b, c);
            }
        }
    }

    static const std::array<CellFragments, 256>& CellFragmentTable()
    {
        struct Table
        {
            std::vector<FragmentVertex> vertices;
            std::vector<unsigned char> triangles;
            std::vector<unsigned char> cellTriangles;
            std::array<CellFragments, 256> cells;
        };
        static const Table table = [] {
            Table made;
            std::array<std::size_t, 256> firstVertex{};
            std::array<std::size_t, 256> firstTriangle{};
            for (unsigned configuration = 0; configuration < 256; ++configuration) {
                firstVertex[configuration] = made.vertices.size();
                firstTriangle[configuration] = made.triangles.size();
                const auto& fragments =
                    OperatorMarchingCubes::mg_table.GetSurfaceFragments(static_cast<unsigned char>(configuration));
                CellFragments& cell = made.cells[configuration];
                for (const auto& fragment : fragments) {
                    cell.vertexCounts.at(cell.count++) = static_cast<unsigned char>(fragment.GetVertices().size());
                    for (const auto& triangle : fragment.GetTriangles()) {
                        for (const std::size_t corner : triangle) {
                            made.cellTriangles.push_back(static_cast<unsigned char>(cell.vertexCount + corner));
                        }
                    }
                    cell.vertexCount += unsigned(fragment.GetVertices().size());
                    cell.triangleCount += unsigned(fragment.GetTriangles().size());
                    for (const CubeElementIds::Edge edge : fragment.GetVertices()) {
                        const unsigned corner = CubeEdge::LowCorner(edge);
                        const unsigned axis = CubeEdge::Axis(edge);
                        unsigned sides = 0;
                        for (unsigned across = 0; across < 3; ++across) {
                            if (across != axis) {
                                sides |= 1u << (2 * across + ((corner >> across) & 1u));
                            }
                        }
                        made.vertices.push_back(FragmentVertex{edge, static_cast<unsigned char>(corner),
                                                               static_cast<unsigned char>(axis),
                                                               static_cast<unsigned char>(sides)});
                    }
                    for (const auto& triangle : fragment.GetTriangles()) {
                        for (const std::size_t corner : triangle) {
                            made.triangles.push_back(static_cast<unsigned char>(corner));
                        }
                    }
                }
            }
            for (unsigned configuration = 0; configuration < 256; ++configuration) {
                made.cells[configuration].vertices = made.vertices.data() + firstVertex[configuration];
                made.cells[configuration].triangles = made.triangles.data() + firstTriangle[configuration];
                made.cells[configuration].cellTriangles = made.cellTriangles.data() + firstTriangle[configuration];
            }
            return made;
        }();
        return table.cells;
    }

    // Bit 2 axis + side: whether the cells on both sides of the cell's lattice plane on that side place lines
    // on it alike.
    unsigned AlikeSides(const GridIndex& i_cell) const
    {
        if (m_alike[0].empty()) {
            return 0u;
        }
        const std::int32_t cell[3] = {i_cell.x, i_cell.y, i_cell.z};
        unsigned sides = 0;
        for (unsigned axis = 0; axis < 3; ++axis) {
            const unsigned char* p_alike = &m_alike[axis][std::size_t(cell[axis])];
            sides |= unsigned(p_alike[0]) << (2 * axis);
            sides |= unsigned(p_alike[1]) << (2 * axis + 1);
        }
        return sides;
    }

    // The mesh index of the fragment vertex at the local point, placed in the cell.
    std::uint32_t Place(const FragmentVertex& i_vertex, const Point<double, 3>& i_local)
    {
        const Point<double, 3> world = m_frame.ToWorld(i_local);
        return Insert(i_vertex.edge, Point<float, 3>(static_cast<float>(world[0]), static_cast<float>(world[1]),
                                                     static_cast<float>(world[2])));
    }

    // As Place, for a vertex on the unit-cube edge i_segment. The first vertex on a lattice edge that lies well
    // inside it along the edge's axis equals no point of another lattice edge: those lie on the lattice planes
    // across the axis, whose float coordinates every cell places within one float step of this cell's ends, or
    // on parallel lines. Only cells on the same lattice edge can place that point again, and they meet it as the
    // edge's remembered vertex, so it stays out of the point table.
    std::uint32_t Place(const FragmentVertex& i_vertex, const Point<double, 3>& i_local,
                        const Segment<double, 3>& i_segment)
    {
        const Point<double, 3> world = m_frame.ToWorld(i_local);
        const Point<float, 3> point(static_cast<float>(world[0]), static_cast<float>(world[1]),
                                    static_cast<float>(world[2]));
        std::uint32_t& remembered = m_values.Corner(i_vertex.corner).edgeVertices[i_vertex.axis];
        if (remembered == LatticeEntry::noVertex) {
            const double low = double(static_cast<float>(m_frame.ToWorld(i_segment.GetStart())[i_vertex.axis]));
            const double high = double(static_cast<float>(m_frame.ToWorld(i_segment.GetEnd())[i_vertex.axis]));
            // Eight float steps of the larger end, and more than the smallest float step near zero.
            const double margin = std::max(std::abs(low), std::abs(high)) * 0x1p-20 + 0x1p-126;
            const double along = double(point[i_vertex.axis]);
            if (along > low + margin && along < high - margin) {
                remembered = m_points.AddUnlisted(point);
                return remembered;
            }
        }
        return Insert(i_vertex.edge, point);
    }

    // The mesh index of the point. Mesh points are distinct by ==, so a remembered vertex whose point equals this
    // one is the one the point table would give.
    std::uint32_t Insert(CubeElementIds::Edge i_edge, const Point<float, 3>& i_point)
    {
        std::uint32_t& remembered = m_values.Corner(CubeEdge::LowCorner(i_edge)).edgeVertices[CubeEdge::Axis(i_edge)];
        if (remembered != LatticeEntry::noVertex && m_meshPoints[remembered] == i_point) {
            return remembered;
        }
        const std::uint32_t index = m_points.Insert(i_point);
        if (remembered == LatticeEntry::noVertex) {
            remembered = index;
        }
        return index;
    }

    FaceVertexMesh& m_mesh;
    // The mesh's points and triangles, handed to it at the end.
    std::vector<Point<float, 3>> m_meshPoints;
    std::vector<FaceVertexMesh::Triangle> m_triangles;
    MeshPointTable m_points;
    LatticeValues& m_values;
    const CellFrame& m_frame;
    const std::vector<Segment<double, 3>>& m_unitCubeEdges;
    // A fragment has at most one vertex per cell edge.
    std::array<Point<double, 3>, 12> m_local;
    std::array<std::uint32_t, 12> m_indices{};
    // Per axis and lattice index j: whether the cells below and above the lattice plane j place points on it at
    // the same float coordinate (the lower cell from its origin plus a step, the upper one from its own origin).
    std::vector<unsigned char> m_alike[3];
};

void CheckGridEntry(const Grid& i_grid, const Vector<std::size_t, 3>& i_seed_index)
{
    const Vector<double, 3>& size = i_grid.bounds.GetExtent();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(size[axis] >= 0.0)) {
            throw std::invalid_argument("[Isosurfacing] SSMC: i_grid_bounds cannot be empty.");
        }
    }
    if (i_grid.voxels.GetNbVoxels() == 0) {
        throw std::invalid_argument("[Isosurfacing] SSMC: grid must have at least 1 voxel.");
    }
    CheckCountsAddressable(i_grid.voxels, "[Isosurfacing] SSMC: grid must have at most 2^31 - 1 voxels per axis.");
    if (!SizeVoxels(i_seed_index[0], i_seed_index[1], i_seed_index[2]).FitsWithin(i_grid.voxels)) {
        throw std::invalid_argument("[Isosurfacing] SSMC: seed index must lie within grid.");
    }
}

// A cell of the flat walk: its indices x, y, z, and its place in the grid padded by one cell on every side. One
// vector, so that a step to a neighbour is one addition and one store, which the load of the cell popped next reads
// back whole.
struct FlatCell
{
    typedef std::int32_t Lanes __attribute__((vector_size(16)));

    Lanes lanes;
};

// The shell walk's neighbour steps by configuration as direction codes (dx + 1) + 3 (dy + 1) + 9 (dz + 1).
struct DirectionCodes
{
    unsigned count = 0;
    std::array<unsigned char, 18> codes{};
};

const std::array<DirectionCodes, 256>& NeighbourDirections()
{
    static const std::array<DirectionCodes, 256> table = [] {
        std::array<DirectionCodes, 256> directions;
        const auto& steps = internal::ShellWalkNeighbourSteps();
        for (std::size_t configuration = 0; configuration < 256; ++configuration) {
            directions[configuration].count = steps[configuration].count;
            for (unsigned n = 0; n < steps[configuration].count; ++n) {
                const auto& step = steps[configuration].steps[n];
                directions[configuration].codes[n] =
                    static_cast<unsigned char>((step[0] + 1) + 3 * (step[1] + 1) + 9 * (step[2] + 1));
            }
        }
        return directions;
    }();
    return table;
}

// The walk of GridIndexWalkerIsosurfaceShell over a grid with flat tables, cell for cell in its order. The seen
// table covers the grid padded by one cell on every side, its border seen from the start, so that a step to a
// neighbour is an addition and a byte test, with no bounds to check.
template <typename TCell>
void FlatWalk(LatticeValues& io_values, CellFrame& io_frame, const Grid& i_grid, const double (&i_step)[3],
              const Vector<std::size_t, 3>& i_seed_index, TCell&& i_cell)
{
    const std::int64_t counts[3] = {std::int64_t(i_grid.voxels[0]), std::int64_t(i_grid.voxels[1]),
                                    std::int64_t(i_grid.voxels[2])};
    const std::int64_t row = counts[0] + 2;
    const std::int64_t slice = row * (counts[1] + 2);
    std::vector<unsigned char> seen(std::size_t(slice * (counts[2] + 2)), 0);
    for (std::int64_t z = 0; z < counts[2] + 2; ++z) {
        for (std::int64_t y = 0; y < counts[1] + 2; ++y) {
            unsigned char* p_row = &seen[std::size_t(z * slice + y * row)];
            if (z == 0 || y == 0 || z == counts[2] + 1 || y == counts[1] + 1) {
                std::memset(p_row, 1, std::size_t(row));
            } else {
                p_row[0] = 1;
                p_row[row - 1] = 1;
            }
        }
    }
    // The padded grid has fewer than 2^31 cells: its lanes never overflow.
    FlatCell directions[27];
    for (std::int32_t code = 0; code < 27; ++code) {
        const std::int32_t dx = code % 3 - 1;
        const std::int32_t dy = (code / 3) % 3 - 1;
        const std::int32_t dz = code / 9 - 1;
        directions[code].lanes = FlatCell::Lanes{dx, dy, dz, std::int32_t(dx + dy * row + dz * slice)};
    }
    const std::array<DirectionCodes, 256>& neighbours = NeighbourDirections();

    // The stack's cells are [0, top); it keeps room for a cell's neighbours, so that each candidate is written
    // on top and kept by moving the top past it when it was new, without a branch.
    std::vector<FlatCell> stack(1024);
    std::size_t top = 0;
    stack[top++].lanes = FlatCell::Lanes{
        std::int32_t(i_seed_index[0]), std::int32_t(i_seed_index[1]), std::int32_t(i_seed_index[2]),
        std::int32_t((std::int64_t(i_seed_index[2]) + 1) * slice + (std::int64_t(i_seed_index[1]) + 1) * row +
                     std::int64_t(i_seed_index[0]) + 1)};
    seen[std::size_t(stack[0].lanes[3])] = 1;
    FlatCell::Lanes cell = stack[0].lanes;
    while (top != 0) {
        const std::int32_t x = cell[0];
        const std::int32_t y = cell[1];
        const std::int32_t z = cell[2];
        const std::array<double, 8> samples =
            io_values.FlatCellSamples(x, y, z, std::int64_t(std::uint32_t(cell[3])));
        const unsigned char configuration = MarchingCubesTable::CalculateConfiguration(samples);
        io_frame.MoveTo(LatticePoint(i_grid, i_step, x, y, z));
        i_cell(GridIndex{x, y, z}, samples, configuration);
        --top;
        const DirectionCodes& next = neighbours[configuration];
        if (stack.size() < top + next.count) {
            stack.resize(2 * stack.size());
        }
        FlatCell* p_top = stack.data() + top;
        FlatCell::Lanes last = cell;
        unsigned lastKept = 0;
        for (unsigned n = 0; n < next.count; ++n) {
            const FlatCell::Lanes candidate = cell + directions[next.codes[n]].lanes;
            const std::size_t padded = std::size_t(std::uint32_t(candidate[3]));
            p_top->lanes = candidate;
            lastKept = 1u - seen[padded];
            p_top += lastKept;
            seen[padded] = 1;
            last = candidate;
        }
        top = std::size_t(p_top - stack.data());
        // A kept last candidate is the top of the stack: the walk goes on with it without reading it back.
        if (lastKept != 0) {
            cell = last;
        } else if (top != 0) {
            cell = stack[top - 1].lanes;
        }
    }
}

// The walk from the seed cell: each processed cell goes to i_cell with its samples and configuration, after the
// frame has moved onto it. The walk never leaves the grid.
template <typename TCell>
void Walk(LatticeValues& io_values, CellFrame& io_frame, const Grid& i_grid, const double (&i_step)[3],
          const Vector<std::size_t, 3>& i_seed_index, TCell&& i_cell)
{
    if (io_values.IsFlat()) {
        FlatWalk(io_values, io_frame, i_grid, i_step, i_seed_index, std::forward<TCell>(i_cell));
        return;
    }
    GridIndexWalkerIsosurfaceShell<GridIndex, GridIndexHash, VisitedCells> walker(
        GridIndex{std::int32_t(i_seed_index[0]), std::int32_t(i_seed_index[1]), std::int32_t(i_seed_index[2])},
        VisitedCells(i_grid.voxels));
    while (!walker.IsFinished()) {
        const GridIndex cell = walker.GetCurrentIndex();
        const std::array<double, 8> samples = io_values.HashedCellSamples(cell);
        const unsigned char configuration = MarchingCubesTable::CalculateConfiguration(samples);
        io_frame.MoveTo(LatticePoint(i_grid, i_step, cell.x, cell.y, cell.z));
        i_cell(cell, samples, configuration);
        walker.Advance(configuration);
    }
}

} // namespace

Grid CreateEquidistantGrid(const Rect<double, 3>& i_roi, double i_voxel_size)
{
    const Vector<double, 3>& size = i_roi.GetExtent();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(size[axis] >= 0.0)) {
            throw std::invalid_argument("[Isosurfacing] Cannot create a grid for empty roi.");
        }
    }
    if (!(i_voxel_size > 0.0)) {
        throw std::invalid_argument("[Isosurfacing] Cannot create grid with voxel size <= 0.");
    }
    if (std::isinf(i_voxel_size)) {
        throw std::invalid_argument("[Isosurfacing] Cannot create grid with infinite voxel size.");
    }
    double counts[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (std::isinf(size[axis])) {
            throw std::invalid_argument("[Isosurfacing] Cannot create a grid for an infinite roi.");
        }
        counts[axis] = std::ceil(size[axis] / i_voxel_size);
        if (counts[axis] > maximumCount) {
            throw std::invalid_argument("[Isosurfacing] Cannot create a grid of more than 2^31 - 1 cells per axis.");
        }
    }
    Grid grid;
    grid.voxels = SizeVoxels(static_cast<unsigned long>(counts[0]), static_cast<unsigned long>(counts[1]),
                             static_cast<unsigned long>(counts[2]));
    Point<double, 3> origin;
    Vector<double, 3> extent;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        extent[axis] = double(grid.voxels[axis]) * i_voxel_size;
        origin[axis] = i_roi.GetOrigin()[axis] - (extent[axis] - size[axis]) * 0.5;
    }
    grid.bounds = Rect<double, 3>(origin, extent);
    return grid;
}

optional<Vector<std::size_t, 3>> CalculateIsosurfaceSeedCellIndex(const ImplicitSurface& i_surface, const Grid& i_grid,
                                                                  const Point<double, 3>& i_seed_point)
{
    static const char* const outside = "[Isosurfacing] Seed point must lie in grid to find seed cell index.";
    const Point<double, 3>& origin = i_grid.bounds.GetOrigin();
    const Vector<double, 3>& size = i_grid.bounds.GetExtent();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(size[axis] >= 0.0)) {
            throw std::invalid_argument(outside);
        }
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(i_seed_point[axis] >= origin[axis])) {
            throw std::invalid_argument(outside);
        }
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!(i_seed_point[axis] <= origin[axis] + size[axis])) {
            throw std::invalid_argument(outside);
        }
    }
    CheckCountsAddressable(i_grid.voxels, "[Isosurfacing] Cannot search a grid of more than 2^31 - 1 cells per axis.");
    if (i_grid.voxels.GetNbVoxels() == 0) {
        return nullopt;
    }

    double step[3];
    std::int32_t start[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
        step[axis] = Step(i_grid, axis);
        const double last = double(i_grid.voxels[axis] - 1);
        const double cell = std::floor((i_seed_point[axis] - origin[axis]) / step[axis]);
        // A flat axis gives 0/0; its only cell is the first.
        start[axis] = static_cast<std::int32_t>(std::isnan(cell) ? 0.0 : (cell < last ? cell : last));
    }

    const IFunction3D& function = *i_surface.GetFunction();
    for (GridIndexIteratorExpandingBoxShell<GridIndex> cells(GridIndex{start[0], start[1], start[2]}, 2);
         !cells.IsFinished(); cells.Advance()) {
        const GridIndex cell = cells.GetCurrentIndex();
        if (!InGrid(cell, i_grid.voxels)) {
            continue;
        }
        const unsigned char configuration =
            MarchingCubesTable::CalculateConfiguration(Samples(function, i_grid, step, cell));
        if (configuration != 0 && configuration != 255) {
            return Vector<std::size_t, 3>(std::size_t(cell.x), std::size_t(cell.y), std::size_t(cell.z));
        }
    }
    return nullopt;
}

FaceVertexMesh SingleShellMarchingCubes(const ImplicitSurface& i_surface, const Point<double, 3>& i_seed_point,
                                        double i_voxel_size, double i_tolerance)
{
    const Grid grid = CreateEquidistantGrid(CalculateBoundingBox(i_surface), i_voxel_size);
    const optional<Vector<std::size_t, 3>> seed = CalculateIsosurfaceSeedCellIndex(i_surface, grid, i_seed_point);
    if (!seed) {
        return FaceVertexMesh();
    }
    CheckGridEntry(grid, *seed);
    const double step[3] = {Step(grid, 0), Step(grid, 1), Step(grid, 2)};
    const IFunction3D& function = *i_surface.GetFunction();
    LatticeValues values(function, grid, step);
    CellFrame frame(step);
    FaceVertexMesh mesh;
    // A sheet has about as many points as cells it crosses; a compact surface, about as many as the box's faces.
    const std::size_t faceCells = std::size_t(std::min<std::uint64_t>(
        std::uint64_t(grid.voxels[0]) * grid.voxels[1] + std::uint64_t(grid.voxels[1]) * grid.voxels[2] +
            std::uint64_t(grid.voxels[0]) * grid.voxels[2],
        std::uint64_t(1) << 22));
    CellMeshBuilder builder(mesh, values, frame, grid, step, faceCells);
    if (i_tolerance == std::numeric_limits<double>::infinity()) {
        const auto crossing = [](double i_low, double i_high, const Segment<double, 3>& i_edge) {
            return OperatorMarchingCubes::DefaultCrossing(i_low, i_high, i_edge);
        };
        Walk(values, frame, grid, step, *seed,
             [&](const GridIndex& i_cell, const std::array<double, 8>& i_samples, unsigned char i_configuration) {
                 builder.Emit<true>(i_cell, i_samples, i_configuration, crossing);
             });
    } else {
        const OperatorMarchingCubes::CrossingFunction crossing = RootCrossing(function, frame, i_tolerance);
        Walk(values, frame, grid, step, *seed,
             [&](const GridIndex& i_cell, const std::array<double, 8>& i_samples, unsigned char i_configuration) {
                 builder.Emit<false>(i_cell, i_samples, i_configuration, crossing);
             });
    }
    builder.Finish();
    return mesh;
}

void SingleShellMarchingCubes(std::shared_ptr<ITriangleContainer> ip_container, const ImplicitSurface& i_surface,
                              const Grid& i_grid, const Vector<std::size_t, 3>& i_seed_index, double i_tolerance)
{
    CheckGridEntry(i_grid, i_seed_index);
    const double step[3] = {Step(i_grid, 0), Step(i_grid, 1), Step(i_grid, 2)};
    const IFunction3D& function = *i_surface.GetFunction();
    LatticeValues values(function, i_grid, step);
    CellFrame frame(step);
    const OperatorMarchingCubes::CrossingFunction crossing =
        i_tolerance == std::numeric_limits<double>::infinity()
            ? OperatorMarchingCubes::CrossingFunction(&OperatorMarchingCubes::DefaultCrossing)
            : RootCrossing(function, frame, i_tolerance);
    // Made at the first cell in the grid, as a cell's container would be, so that a null container is refused only
    // when there is something to emit.
    optional<OperatorMarchingCubes> cellOperator;
    Walk(values, frame, i_grid, step, i_seed_index,
         [&](const GridIndex&, const std::array<double, 8>& i_samples, unsigned char) {
             if (!cellOperator) {
                 cellOperator.emplace(std::make_shared<CellPlacement>(ip_container, frame));
             }
             cellOperator->Operate(i_samples, crossing);
         });
}

FaceVertexMesh DualContouring(const ImplicitSurface& i_surface, const Rect<double, 3>& i_region,
                              std::size_t i_minimum_level, std::size_t i_maximum_level, double i_tolerance)
{
    const Matrix<double> toUnitCube = CalculateTransformToUnitCube(i_region);
    ImplicitSurface inUnitCube(i_surface);
    inUnitCube.Transform(toUnitCube);
    const octree::SubdivisionCriterionTrilinearInterpolationError<Functions3D::SampledStepper> criterion(
        inUnitCube.GetFunction(), i_minimum_level, i_maximum_level, i_tolerance);
    const Functions3D::SampledTree tree = Functions3D::SampleFunctionToOctree(inUnitCube.GetFunction(), criterion);
    return DualContouring(tree, toUnitCube.GetInverse());
}

FaceVertexMesh DualContouring(const ImplicitSurface& i_surface, std::size_t i_minimum_level,
                              std::size_t i_maximum_level, double i_tolerance)
{
    return DualContouring(i_surface, CalculateBoundingBox(i_surface), i_minimum_level, i_maximum_level, i_tolerance);
}

template <>
FaceVertexMesh DualContouring(const octree::Tree<std::array<double, 8>>& i_octree, const Matrix<double>& i_transform)
{
    VisitorDualContouring<Functions3D::SampledConstStepper> visitor(i_transform);
    octree::internal::TraverseNode_(Functions3D::SampledConstStepper(i_octree.GetRoot()), visitor);
    return std::move(visitor.GetMesh());
}

template <> FaceVertexMesh DualContouring(const QEFOctreeElementLayer& i_octree, const Matrix<double>& i_transform)
{
    VisitorDualContouring<QEFConstOELStepper> visitor(i_transform);
    octree::internal::TraverseNode_(i_octree.GetRootConstStepper(), visitor);
    return std::move(visitor.GetMesh());
}

FaceVertexMesh SharpFeatureDualContouring(ImplicitSurface i_surface, const Rect<double, 3>& i_region,
                                          const Point<double, 3>& i_seed_point, double i_feature_size,
                                          double i_vertex_tolerance)
{
    if (!(i_vertex_tolerance >= 0.0)) {
        throw std::invalid_argument("The vertex tolerance should be >= 0.");
    }
    const Matrix<double> toUnitCube = CalculateTransformToUnitCube(i_region);
    i_surface.Transform(toUnitCube);
    const Matrix<double> toWorld = toUnitCube.GetInverse();
    const double scale = (toWorld * Vector<double, 3>(1.0, 0.0, 0.0))[0];
    if (i_feature_size < 0.0 || i_feature_size > scale) {
        std::ostringstream bound;
        bound.imbue(std::locale::classic());
        bound << scale;
        throw std::invalid_argument("The feature size should be in the range [0, " + bound.str() + "].");
    }
    const double depth = std::ceil(std::log(scale / i_feature_size) / 0.6931471805599453);
    // A feature size of 0 or NaN, or one far below the cube, gives no depth the cell addresses can hold.
    if (!(depth <= 30.0)) {
        throw std::invalid_argument("The feature size should give an octree depth of at most 30.");
    }
    const QEFOctreeElementLayer layer = CreateQEFOctree(
        i_surface, toUnitCube * i_seed_point, static_cast<std::size_t>(std::uint64_t(depth)), i_vertex_tolerance);
    return DualContouring(layer, toWorld);
}

FaceVertexMesh SharpFeatureDualContouring(ImplicitSurface i_surface, const Point<double, 3>& i_seed_point,
                                          double i_feature_size, double i_vertex_tolerance)
{
    if (!(i_vertex_tolerance >= 0.0)) {
        throw std::invalid_argument("The vertex tolerance should be >= 0.");
    }
    const Rect<double, 3> region = CalculateBoundingBox(i_surface);
    return SharpFeatureDualContouring(std::move(i_surface), region, i_seed_point, i_feature_size, i_vertex_tolerance);
}

} // namespace Isosurfacing
} // namespace vek

/*
 * Decides whether two triangle meshes intersect and whether a mesh contains a point. Both
 * questions descend a triangle octree whose root cell is the unit cube, so each mesh comes with a
 * matrix that maps it into that cube. MeshIntersectsMesh first looks for two meeting triangles
 * with PairSearch, which walks both octrees together; when there are none, ContainsPoint tells
 * whether one mesh lies within the other. ContainsPoint counts ray crossings with RayCast and
 * turns to the slower WindingAngle when every ray grazes. Cell tests run in unit space, triangle
 * against triangle and ray against triangle in a mesh's own space.
 */
#include "VekMesh3D/MeshIntersection.h"

#include "VekMesh3D/FaceVertexMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vek {

namespace {

struct D3
{
    double x, y, z;
    double operator[](int i_axis) const { return i_axis == 0 ? x : (i_axis == 1 ? y : z); }
};

inline D3 operator-(const D3& a, const D3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline D3 operator+(const D3& a, const D3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline D3 operator*(const D3& a, double f)
{
    return {a.x * f, a.y * f, a.z * f};
}
inline double Dot(const D3& a, const D3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline D3 Cross(const D3& a, const D3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double AbsSum(const D3& a)
{
    return std::abs(a.x) + std::abs(a.y) + std::abs(a.z);
}
inline double Length(const D3& a)
{
    return std::sqrt(Dot(a, a));
}
inline D3 ToD3(const Point<double, 3>& p)
{
    return {p[0], p[1], p[2]};
}
inline D3 ToD3(const Point<float, 3>& p)
{
    return {p[0], p[1], p[2]};
}

// An affine map as its rows, for the hot loops.
struct Affine
{
    // Row by row, four values each, so m[4 * row + 3] is the translation of that row. The matrix's
    // fourth row is dropped, which is right only for a matrix whose fourth row is 0, 0, 0, 1.
    std::array<double, 12> m;

    explicit Affine(const Matrix<double>& i_matrix)
    {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                m[4 * row + column] = i_matrix(row, column);
            }
        }
    }
    D3 Apply(const D3& p) const
    {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    // Leaves out the translation: for directions, where Apply is for positions.
    D3 Linear(const D3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    // The image of a unit axis for columns 0 to 2; column 3 is the translation.
    D3 Column(int i_column) const { return {m[i_column], m[4 + i_column], m[8 + i_column]}; }
    bool IsFinite() const
    {
        return std::all_of(m.begin(), m.end(), [](double value) { return std::isfinite(value); });
    }
};

template <typename T> bool IsFinite(const Matrix<T>& i_matrix)
{
    const T* values = i_matrix.GetAsPtr();
    return std::all_of(values, values + 16, [](T value) { return std::isfinite(value); });
}

// NaN gives 0 as well, since both comparisons fail.
int Sign(double i_value)
{
    return (i_value > 0.0) - (i_value < 0.0);
}

// The sign of the volume of the tetrahedron (a, b, c, d).
inline double Orient3(const D3& a, const D3& b, const D3& c, const D3& d)
{
    return Dot(Cross(b - a, c - a), d - a);
}

struct D2
{
    double x, y;
};

// Twice the signed area of (a, b, c), positive when c lies to the left of the way from a to b: (0,
// 0), (1, 0), (0, 1) gives 1.
inline double Orient2(const D2& a, const D2& b, const D2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline D2 Project(const D3& p, int i_dropped)
{
    return i_dropped == 0 ? D2{p.y, p.z} : (i_dropped == 1 ? D2{p.z, p.x} : D2{p.x, p.y});
}

// Dropping the axis on which the normal is longest gives the projection with the largest area, so
// a triangle that has an area does not collapse into a line. A tie goes to the earlier axis: (1,
// -1, 0) gives 0.
int DominantAxis(const D3& i_normal)
{
    const double ax = std::abs(i_normal.x), ay = std::abs(i_normal.y), az = std::abs(i_normal.z);
    return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

// Expects p to lie on the line through a and b already; only then does the box test prove that it
// lies between them.
bool OnSegment(const D2& a, const D2& b, const D2& p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Opposite signs for both pairs mean a proper crossing. A sign of 0 puts an end point on the other
// segment's line, and OnSegment then settles touching and collinear overlap. For (0, 0)-(2, 0) and
// (1, 0)-(1, 1), s1 is 0 and (1, 0) lies between the ends, so they meet.
bool SegmentsMeet(const D2& a, const D2& b, const D2& c, const D2& d)
{
    const int s1 = Sign(Orient2(a, b, c));
    const int s2 = Sign(Orient2(a, b, d));
    const int s3 = Sign(Orient2(c, d, a));
    const int s4 = Sign(Orient2(c, d, b));
    if (s1 * s2 < 0 && s3 * s4 < 0) {
        return true;
    }
    return (s1 == 0 && OnSegment(a, b, c)) || (s2 == 0 && OnSegment(a, b, d)) || (s3 == 0 && OnSegment(c, d, a)) ||
           (s4 == 0 && OnSegment(c, d, b));
}

// Takes corners in either winding, since a projection can reverse their order; a point on the
// border counts as inside.
bool InTriangle(const D2& p, const std::array<D2, 3>& t)
{
    const double s0 = Orient2(t[0], t[1], p);
    const double s1 = Orient2(t[1], t[2], p);
    const double s2 = Orient2(t[2], t[0], p);
    return (s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0) || (s0 <= 0.0 && s1 <= 0.0 && s2 <= 0.0);
}

bool SegmentMeetsTriangle2(const D2& a, const D2& b, const std::array<D2, 3>& t)
{
    for (int edge = 0; edge < 3; ++edge) {
        if (SegmentsMeet(a, b, t[edge], t[(edge + 1) % 3])) {
            return true;
        }
    }
    // A segment that meets no edge is wholly inside or wholly outside, so one end decides.
    return InTriangle(a, t);
}

bool CoplanarTrianglesMeet(const std::array<D3, 3>& a, const std::array<D3, 3>& b, int i_dropped)
{
    std::array<D2, 3> pa, pb;
    for (int corner = 0; corner < 3; ++corner) {
        pa[corner] = Project(a[corner], i_dropped);
        pb[corner] = Project(b[corner], i_dropped);
    }
    for (int edge = 0; edge < 3; ++edge) {
        if (SegmentMeetsTriangle2(pa[edge], pa[(edge + 1) % 3], pb)) {
            return true;
        }
    }
    // The loop has covered crossing borders and a lying inside b. What remains is b wholly inside
    // a, for which one corner is enough.
    return InTriangle(pb[0], pa);
}

// Whether edge (p, q) of one triangle, whose corners lie at signed distances dp and dq from the other's plane,
// meets the other triangle t with normal n.
bool EdgeMeetsTriangle(const D3& p, const D3& q, double dp, double dq, const std::array<D3, 3>& t, const D3& n)
{
    const int sp = Sign(dp), sq = Sign(dq);
    if (sp * sq > 0) {
        return false;
    }
    // The edge lies in the plane of t, where the volumes below would all be zero and say nothing,
    // so the question is settled in two dimensions.
    if (sp == 0 && sq == 0) {
        std::array<D2, 3> pt;
        const int dropped = DominantAxis(n);
        for (int corner = 0; corner < 3; ++corner) {
            pt[corner] = Project(t[corner], dropped);
        }
        return SegmentMeetsTriangle2(Project(p, dropped), Project(q, dropped), pt);
    }
    // The segment reaches the plane of t between p and q. The line through them passes within t
    // exactly when its volumes with the three edges of t do not differ in sign; a zero means that
    // it touches an edge.
    const double s0 = Orient3(p, q, t[0], t[1]);
    const double s1 = Orient3(p, q, t[1], t[2]);
    const double s2 = Orient3(p, q, t[2], t[0]);
    return (s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0) || (s0 <= 0.0 && s1 <= 0.0 && s2 <= 0.0);
}

// Triangles that only touch count as meeting; one whose normal is exactly zero meets nothing. Two
// triangles in different planes that meet do so where an edge of one reaches the other, so trying
// the three edges of both is enough.
bool TrianglesMeet(const std::array<D3, 3>& a, const std::array<D3, 3>& b)
{
    const D3 na = Cross(a[1] - a[0], a[2] - a[0]);
    const D3 nb = Cross(b[1] - b[0], b[2] - b[0]);
    if ((na.x == 0.0 && na.y == 0.0 && na.z == 0.0) || (nb.x == 0.0 && nb.y == 0.0 && nb.z == 0.0)) {
        return false;
    }
    // Signed distances of b's corners from a's plane, scaled by the length of na; the tests here
    // use their signs only. All three strictly on one side rules out a meeting cheaply.
    const std::array<double, 3> db = {Dot(na, b[0] - a[0]), Dot(na, b[1] - a[0]), Dot(na, b[2] - a[0])};
    if ((db[0] > 0.0 && db[1] > 0.0 && db[2] > 0.0) || (db[0] < 0.0 && db[1] < 0.0 && db[2] < 0.0)) {
        return false;
    }
    const std::array<double, 3> da = {Dot(nb, a[0] - b[0]), Dot(nb, a[1] - b[0]), Dot(nb, a[2] - b[0])};
    if ((da[0] > 0.0 && da[1] > 0.0 && da[2] > 0.0) || (da[0] < 0.0 && da[1] < 0.0 && da[2] < 0.0)) {
        return false;
    }
    if (db[0] == 0.0 && db[1] == 0.0 && db[2] == 0.0) {
        return CoplanarTrianglesMeet(a, b, DominantAxis(na));
    }
    for (int edge = 0; edge < 3; ++edge) {
        const int next = (edge + 1) % 3;
        if (EdgeMeetsTriangle(a[edge], a[next], da[edge], da[next], b, nb) ||
            EdgeMeetsTriangle(b[edge], b[next], db[edge], db[next], a, na)) {
            return true;
        }
    }
    return false;
}

struct Cell
{
    D3 origin;
    double edge;
};

// Bit 0 of the child number picks the upper half in x, bit 1 in y and bit 2 in z, an order that
// must agree with the octree's children. Child 5 of the unit cube starts at (0.5, 0, 0.5) with
// edge 0.5.
Cell ChildCell(const Cell& i_cell, std::uint32_t i_child)
{
    const double half = i_cell.edge / 2.0;
    return {{i_cell.origin.x + half * (i_child & 1u), i_cell.origin.y + half * ((i_child >> 1) & 1u),
             i_cell.origin.z + half * ((i_child >> 2) & 1u)},
            half};
}

// Cells are grown by more than the octree builder's hair, so a triangle is always inside its cells.
const double kIntersectionCellPadding = 2e-6;

bool IsEmptyLeaf(const TriangleOctreeNode& i_node)
{
    return i_node.IsLeaf() && i_node.GetData().empty();
}

// Searches two octrees for a pair of meeting triangles, one from each mesh. It keeps references to
// the meshes and to the maps, which must outlive it, and it caches B's points in A's space across
// the whole search.
class PairSearch
{
public:
    // i_a_to_unit_b may be null (B's placement cannot be inverted): A's triangles are then not sorted out by B's
    // cells.
    PairSearch(const FaceVertexMesh& i_mesh_a, const FaceVertexMesh& i_mesh_b, const Affine& i_b_to_a,
               const Affine& i_unit_b_to_unit_a, const Affine& i_unit_a, const Affine* i_a_to_unit_b)
        : m_meshA(i_mesh_a), m_meshB(i_mesh_b), m_bToA(i_b_to_a), m_unitBToA(i_unit_b_to_unit_a), m_unitA(i_unit_a),
          m_aToUnitB(i_a_to_unit_b), m_pointsB(i_mesh_b.GetNumPoints()), m_placedB(i_mesh_b.GetNumPoints(), 0)
    {
        // The longest image of B's unit axes, which lets Meet compare cell sizes of the two trees
        // in A's unit space.
        for (int column = 0; column < 3; ++column) {
            m_scaleB = std::max(m_scaleB, Length(m_unitBToA.Column(column)));
        }
    }

    // Walks both trees together and stops at the first meeting pair. A pair of nodes is dropped
    // when either holds nothing or their cells are apart; otherwise one of the two is split until
    // both are leaves.
    bool Meet(const TriangleOctreeNode& i_a, const Cell& i_cell_a, const TriangleOctreeNode& i_b, const Cell& i_cell_b)
    {
        if (IsEmptyLeaf(i_a) || IsEmptyLeaf(i_b) || !CellsOverlap(i_cell_a, i_cell_b)) {
            return false;
        }
        if (i_a.IsLeaf() && i_b.IsLeaf()) {
            return LeavesMeet(i_a.GetData(), i_cell_a, i_b.GetData(), i_cell_b);
        }
        // Splits the cell that is larger in A's unit space, or the one that is not a leaf. With
        // m_scaleB = 2, a B cell of edge 0.25 counts as 0.5, so an A cell of edge 0.25 stays whole
        // and B's is split.
        const bool splitA = !i_a.IsLeaf() && (i_b.IsLeaf() || i_cell_a.edge >= i_cell_b.edge * m_scaleB);
        for (std::uint32_t child = 0; child < 8; ++child) {
            const bool meet = splitA ? Meet(i_a.GetChildren()[child], ChildCell(i_cell_a, child), i_b, i_cell_b)
                                     : Meet(i_a, i_cell_a, i_b.GetChildren()[child], ChildCell(i_cell_b, child));
            if (meet) {
                return true;
            }
        }
        return false;
    }

private:
    // Separating axes between the cell of A and the cell of B mapped into A's unit space, a parallelepiped.
    bool CellsOverlap(const Cell& i_a, const Cell& i_b) const
    {
        const double halfA = i_a.edge / 2.0 + kIntersectionCellPadding;
        const double halfB = i_b.edge / 2.0 + kIntersectionCellPadding;
        const D3 centreA = i_a.origin + D3{i_a.edge / 2.0, i_a.edge / 2.0, i_a.edge / 2.0};
        const D3 centreB = m_unitBToA.Apply(i_b.origin + D3{i_b.edge / 2.0, i_b.edge / 2.0, i_b.edge / 2.0});
        const D3 d = centreB - centreA;
        // Half the edges of B's padded cell as vectors in A's unit space; they carry its turn,
        // scale and shear.
        const std::array<D3, 3> u = {m_unitBToA.Column(0) * halfB, m_unitBToA.Column(1) * halfB,
                                     m_unitBToA.Column(2) * halfB};
        // True when the centres lie farther apart along the axis than both cells reach together.
        // One such axis proves the cells apart, while a separation that no tested axis shows only
        // costs a deeper descent. The axis needs no unit length, as both sides scale with it.
        const auto separated = [&](const D3& i_axis) {
            const double reachB =
                std::abs(Dot(u[0], i_axis)) + std::abs(Dot(u[1], i_axis)) + std::abs(Dot(u[2], i_axis));
            return std::abs(Dot(d, i_axis)) > halfA * AbsSum(i_axis) + reachB;
        };
        const std::array<D3, 3> axes = {D3{1, 0, 0}, D3{0, 1, 0}, D3{0, 0, 1}};
        for (const D3& axis : axes) {
            if (separated(axis)) {
                return false;
            }
        }
        for (const D3& axis : u) {
            if (separated(axis)) {
                return false;
            }
        }
        // Parallel edges give a zero axis; both sides of the comparison are then 0, and being
        // strict it reports no separation.
        for (const D3& world : axes) {
            for (const D3& axis : u) {
                if (separated(Cross(world, axis))) {
                    return false;
                }
            }
        }
        return true;
    }

    // Maps a point of B into A's space on first use, since neighbouring triangles and repeated
    // leaf visits ask for the same points. The reference stays valid because the vector keeps the
    // size it got in the constructor.
    const D3& PointB(std::uint32_t i_index)
    {
        if (!m_placedB[i_index]) {
            m_pointsB[i_index] = m_bToA.Apply(ToD3(m_meshB.GetPoint(i_index)));
            m_placedB[i_index] = 1;
        }
        return m_pointsB[i_index];
    }

    struct Candidate
    {
        std::array<D3, 3> corners;
        D3 lower;
        D3 upper;
    };

    static Candidate Bounded(const std::array<D3, 3>& i_corners)
    {
        Candidate candidate{i_corners, i_corners[0], i_corners[0]};
        for (const D3& corner : i_corners) {
            candidate.lower = {std::min(candidate.lower.x, corner.x), std::min(candidate.lower.y, corner.y),
                               std::min(candidate.lower.z, corner.z)};
            candidate.upper = {std::max(candidate.upper.x, corner.x), std::max(candidate.upper.y, corner.y),
                               std::max(candidate.upper.z, corner.z)};
        }
        return candidate;
    }

    // Boxes that merely touch are not apart, so touching triangles still reach the full test.
    static bool BoxesApart(const Candidate& i_a, const Candidate& i_b)
    {
        return i_a.lower.x > i_b.upper.x || i_a.upper.x < i_b.lower.x || i_a.lower.y > i_b.upper.y ||
               i_a.upper.y < i_b.lower.y || i_a.lower.z > i_b.upper.z || i_a.upper.z < i_b.lower.z;
    }

    // Whether the triangle, mapped into a unit space, meets the cell there.
    static bool MeetsCell(const std::array<D3, 3>& i_corners, const Affine& i_to_unit, const Cell& i_cell)
    {
        const double half = i_cell.edge / 2.0 + kIntersectionCellPadding;
        const D3 centre = i_cell.origin + D3{i_cell.edge / 2.0, i_cell.edge / 2.0, i_cell.edge / 2.0};
        const auto place = [&i_to_unit](const D3& i_point) {
            const D3 unit = i_to_unit.Apply(i_point);
            return Point<double, 3>(unit.x, unit.y, unit.z);
        };
        return TriangleOverlapsBox(Point<double, 3>(centre.x, centre.y, centre.z), Vector<double, 3>(half, half, half),
                                   place(i_corners[0]), place(i_corners[1]), place(i_corners[2]));
    }

    // Only the triangles of each leaf that reach into the other leaf's cell can meet; a leaf holds many.
    bool LeavesMeet(const std::vector<std::uint32_t>& i_a, const Cell& i_cell_a, const std::vector<std::uint32_t>& i_b,
                    const Cell& i_cell_b)
    {
        // Kept as a member so that its memory is reused from one leaf pair to the next. reachB
        // grows into the box around all kept B triangles, which lets one comparison drop an A
        // triangle before the inner loop.
        m_candidatesB.clear();
        Candidate reachB{};
        for (const std::uint32_t indexB : i_b) {
            const FaceVertexMesh::Triangle& triangle = m_meshB.GetTriangle(indexB);
            const std::array<D3, 3> b = {PointB(triangle.GetVertexIndex(0)), PointB(triangle.GetVertexIndex(1)),
                                         PointB(triangle.GetVertexIndex(2))};
            if (!MeetsCell(b, m_unitA, i_cell_a)) {
                continue;
            }
            m_candidatesB.push_back(Bounded(b));
            const Candidate& added = m_candidatesB.back();
            if (m_candidatesB.size() == 1) {
                reachB = added;
            } else {
                reachB.lower = {std::min(reachB.lower.x, added.lower.x), std::min(reachB.lower.y, added.lower.y),
                                std::min(reachB.lower.z, added.lower.z)};
                reachB.upper = {std::max(reachB.upper.x, added.upper.x), std::max(reachB.upper.y, added.upper.y),
                                std::max(reachB.upper.z, added.upper.z)};
            }
        }
        if (m_candidatesB.empty()) {
            return false;
        }
        for (const std::uint32_t indexA : i_a) {
            const FaceVertexMesh::Triangle& triangle = m_meshA.GetTriangle(indexA);
            const Candidate a = Bounded({ToD3(m_meshA.GetPoint(triangle.GetVertexIndex(0))),
                                         ToD3(m_meshA.GetPoint(triangle.GetVertexIndex(1))),
                                         ToD3(m_meshA.GetPoint(triangle.GetVertexIndex(2)))});
            // Cheapest test first. Without a map into B's unit space the cell test is left out,
            // which costs time but does not change the answer.
            if (BoxesApart(a, reachB) || (m_aToUnitB && !MeetsCell(a.corners, *m_aToUnitB, i_cell_b))) {
                continue;
            }
            for (const Candidate& b : m_candidatesB) {
                if (!BoxesApart(a, b) && TrianglesMeet(a.corners, b.corners)) {
                    return true;
                }
            }
        }
        return false;
    }

    const FaceVertexMesh& m_meshA;
    const FaceVertexMesh& m_meshB;
    const Affine& m_bToA;
    const Affine& m_unitBToA;
    const Affine& m_unitA;
    const Affine* m_aToUnitB;
    double m_scaleB = 0.0;
    std::vector<D3> m_pointsB;
    std::vector<char> m_placedB;
    std::vector<Candidate> m_candidatesB;
};

// Solid angle sum: about 4π inside a closed outward mesh, about 0 outside.
double WindingAngle(const FaceVertexMesh& i_mesh, const D3& i_point)
{
    // Runs over all triangles without help from the octree, so its cost grows with the whole mesh.
    double total = 0.0;
    for (std::size_t index = 0; index < i_mesh.GetNumTriangles(); ++index) {
        const FaceVertexMesh::Triangle& triangle = i_mesh.GetTriangle(index);
        const D3 a = ToD3(i_mesh.GetPoint(triangle.GetVertexIndex(0))) - i_point;
        const D3 b = ToD3(i_mesh.GetPoint(triangle.GetVertexIndex(1))) - i_point;
        const D3 c = ToD3(i_mesh.GetPoint(triangle.GetVertexIndex(2))) - i_point;
        const double la = Length(a), lb = Length(b), lc = Length(c);
        // The quotient of the two is the tangent of half the triangle's solid angle, signed by its
        // winding. A denominator below zero stands for a solid angle above π, which atan2 tells
        // apart and a plain arctangent would not. From the centre of a cube of 12 triangles each
        // adds π/3, in all 4π.
        const double numerator = Dot(a, Cross(b, c));
        const double denominator = la * lb * lc + Dot(a, b) * lc + Dot(b, c) * la + Dot(c, a) * lb;
        total += 2.0 * std::atan2(numerator, denominator);
    }
    return total;
}

// Grazing means that the ray passed too near a border to be counted reliably, so another direction
// has to decide.
enum class RayResult
{
    Inside,
    Outside,
    Grazing
};

// Tells inside from outside by the parity of a ray's crossings with the mesh. The ray is held
// twice, in unit space for the octree cells and in the mesh's own space for the triangles, and the
// two must describe the same ray. One object can cast several rays from its origin in turn.
class RayCast
{
public:
    RayCast(const FaceVertexMesh& i_mesh, const D3& i_origin_local, const D3& i_origin_unit)
        : m_mesh(i_mesh), m_originLocal(i_origin_local), m_originUnit(i_origin_unit),
          m_seen(i_mesh.GetNumTriangles(), 0)
    {
    }

    RayResult Cast(const TriangleOctreeNode& i_root, const D3& i_direction_local, const D3& i_direction_unit)
    {
        m_directionLocal = i_direction_local;
        m_directionUnit = i_direction_unit;
        m_crossings = 0;
        m_grazing = false;
        // A new stamp outdates all marks in m_seen without clearing the vector. The first cast
        // uses 1, so the initial zeros read as not seen.
        ++m_stamp;
        Visit(i_root, Cell{{0.0, 0.0, 0.0}, 1.0});
        if (m_grazing) {
            return RayResult::Grazing;
        }
        // From inside a closed surface a ray has to cross an odd number of times to get out: 3
        // crossings mean inside, 2 or 0 outside.
        return m_crossings % 2 == 1 ? RayResult::Inside : RayResult::Outside;
    }

private:
    bool RayMeetsCell(const Cell& i_cell) const
    {
        // Starting at 0 leaves out whatever lies behind the origin. Each axis narrows the stretch
        // of the ray between its two faces, and an empty stretch is a miss.
        double enter = 0.0, leave = INFINITY;
        for (int axis = 0; axis < 3; ++axis) {
            const double lower = i_cell.origin[axis] - kIntersectionCellPadding;
            const double upper = i_cell.origin[axis] + i_cell.edge + kIntersectionCellPadding;
            const double origin = m_originUnit[axis];
            const double direction = m_directionUnit[axis];
            // The ray runs parallel to these two faces and the divisions below would be by zero,
            // so the origin's position alone decides.
            if (direction == 0.0) {
                if (origin < lower || origin > upper) {
                    return false;
                }
                continue;
            }
            double t0 = (lower - origin) / direction, t1 = (upper - origin) / direction;
            // A negative direction meets the upper face first. Padding aside, faces at 0 and 0.5,
            // origin 0.75 and direction -0.5 give 1.5 and 0.5, swapped to enter at 0.5 and leave
            // at 1.5.
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) {
                return false;
            }
        }
        return true;
    }

    void Visit(const TriangleOctreeNode& i_node, const Cell& i_cell)
    {
        // One grazing hit spoils the whole cast, so the rest of the walk is cut short.
        if (m_grazing || !RayMeetsCell(i_cell)) {
            return;
        }
        if (!i_node.IsLeaf()) {
            for (std::uint32_t child = 0; child < 8; ++child) {
                Visit(i_node.GetChildren()[child], ChildCell(i_cell, child));
            }
            return;
        }
        for (const std::uint32_t index : i_node.GetData()) {
            // A triangle listed in several leaves would otherwise be counted once per leaf, which
            // could flip the parity.
            if (m_seen[index] == m_stamp) {
                continue;
            }
            m_seen[index] = m_stamp;
            Hit(index);
        }
    }

    // Möller–Trumbore; hits too near an edge, a corner or the origin, or too flat, are grazing.
    void Hit(std::uint32_t i_triangle)
    {
        const FaceVertexMesh::Triangle& triangle = m_mesh.GetTriangle(i_triangle);
        const D3 a = ToD3(m_mesh.GetPoint(triangle.GetVertexIndex(0)));
        const D3 e1 = ToD3(m_mesh.GetPoint(triangle.GetVertexIndex(1))) - a;
        const D3 e2 = ToD3(m_mesh.GetPoint(triangle.GetVertexIndex(2))) - a;
        const D3 p = Cross(m_directionLocal, e2);
        const double determinant = Dot(e1, p);
        // Makes the tolerance on the determinant relative, so that it does not depend on the size
        // of the mesh. An edge of zero length gives 0, and such a triangle is ignored.
        const double scale = Length(e1) * Length(e2) * Length(m_directionLocal);
        if (scale == 0.0) {
            return;
        }
        const double kTolerance = 1e-9;
        const D3 s = m_originLocal - a;
        const double u = Dot(s, p);
        const D3 q = Cross(s, e1);
        const double v = Dot(m_directionLocal, q);
        const double t = Dot(e2, q);
        // The ray is parallel to the triangle, or nearly so, and dividing by the determinant would
        // be meaningless. The inner test measures how far the origin lies from the triangle's
        // plane, with a tolerance that grows with its distance from the corner; off the plane, the
        // ray counts as a miss.
        if (std::abs(determinant) <= kTolerance * scale) {
            // In the triangle's plane: grazing only when the ray may run across it.
            if (std::abs(Dot(Cross(e1, e2), s)) <= kTolerance * Length(Cross(e1, e2)) * (Length(s) + 1.0)) {
                m_grazing = true;
            }
            return;
        }
        const double inverse = 1.0 / determinant;
        // bu and bv are the weights of the second and third corner at the hit, and bt is its place
        // along the ray in multiples of the direction.
        const double bu = u * inverse, bv = v * inverse, bt = t * inverse;
        const double margin = 1e-9;
        if (bu < -margin || bv < -margin || bu + bv > 1.0 + margin || bt < -margin) {
            return;
        }
        // Near a shared edge both neighbours, or neither, might count the same crossing, so such a
        // hit is not counted at all. bu = bv = 0.5 lies on the edge opposite the first corner and
        // grazes; bu = bv = 0.25 with bt = 2 is a clear crossing.
        if (bu <= margin || bv <= margin || bu + bv >= 1.0 - margin || bt <= margin) {
            m_grazing = true;
            return;
        }
        ++m_crossings;
    }

    const FaceVertexMesh& m_mesh;
    D3 m_originLocal;
    D3 m_originUnit;
    D3 m_directionLocal{};
    D3 m_directionUnit{};
    std::vector<std::uint32_t> m_seen;
    std::uint32_t m_stamp = 0;
    std::uint32_t m_crossings = 0;
    bool m_grazing = false;
};

// i_unit maps the mesh's own space into the unit cube and i_unit_inverse maps back; i_point is in
// the mesh's own space. The octree must have been built for this mesh under the same map, since
// its cells are placed by it.
bool ContainsPoint(const FaceVertexMesh& i_mesh, const TriangleOctree& i_octree, const Affine& i_unit,
                   const Affine& i_unit_inverse, const D3& i_point)
{
    if (i_mesh.GetNumTriangles() == 0) {
        return false;
    }
    const D3 unit = i_unit.Apply(i_point);
    for (int axis = 0; axis < 3; ++axis) {
        // Outside the root cell there is no mesh to be inside of. Written as a negated range test
        // so that a NaN coordinate is rejected too.
        if (!(unit[axis] >= -kIntersectionCellPadding && unit[axis] <= 1.0 + kIntersectionCellPadding)) {
            return false;
        }
    }
    // Directions off every axis and diagonal, so that a grid-like mesh is seldom grazed twice.
    const std::array<D3, 4> directions = {D3{0.5773, 0.3137, 0.7538}, D3{-0.2911, 0.8863, -0.3603},
                                          D3{0.7132, -0.6121, 0.3411}, D3{-0.4439, -0.2236, -0.8678}};
    RayCast cast(i_mesh, i_point, unit);
    for (const D3& direction : directions) {
        // The direction is chosen in unit space and mapped back without translation, so both forms
        // share the same ray parameter. The first cast that does not graze gives the answer.
        const RayResult result = cast.Cast(i_octree.GetRoot(), i_unit_inverse.Linear(direction), direction);
        if (result != RayResult::Grazing) {
            return result == RayResult::Inside;
        }
    }
    // The limit of 2π lies halfway between the sums for outside, 0, and inside, 4π. The absolute
    // value lets a mesh wound inward, with a sum near -4π, count as well.
    return std::abs(WindingAngle(i_mesh, i_point)) > 2.0 * 3.14159265358979323846;
}

} // namespace

// All six points must be given in the same space. As in TrianglesMeet, touching counts and a
// triangle without area meets nothing.
bool TrianglesIntersect(const Point<double, 3>& i_a0, const Point<double, 3>& i_a1, const Point<double, 3>& i_a2,
                        const Point<double, 3>& i_b0, const Point<double, 3>& i_b1, const Point<double, 3>& i_b2)
{
    return TrianglesMeet({ToD3(i_a0), ToD3(i_a1), ToD3(i_a2)}, {ToD3(i_b0), ToD3(i_b1), ToD3(i_b2)});
}

bool MeshContainsPoint(const FaceVertexMesh& i_mesh, const TriangleOctree& i_octree, const Matrix<float>& i_unit,
                       const Point<double, 3>& i_point)
{
    // Widened before the inversion, so that the inverse is computed in double precision.
    const Matrix<double> unit(i_unit);
    const Affine forward(unit);
    const Affine backward(unit.GetInverse());
    // A map or inverse with an infinite or NaN entry cannot place the point or the rays, and the
    // answer is then false.
    if (!forward.IsFinite() || !backward.IsFinite()) {
        return false;
    }
    return ContainsPoint(i_mesh, i_octree, forward, backward, ToD3(i_point));
}

bool MeshIntersectsMesh(const FaceVertexMesh& i_mesh_a, const TriangleOctree& i_octree_a, const Matrix<float>& i_unit_a,
                        const FaceVertexMesh& i_mesh_b, const TriangleOctree& i_octree_b, const Matrix<float>& i_unit_b,
                        const Matrix<float>& i_b_to_a)
{
    // Besides having nothing to meet, a mesh without triangles might have no point 0, which the
    // containment tests at the end read.
    if (!IsFinite(i_b_to_a) || i_mesh_a.GetNumTriangles() == 0 || i_mesh_b.GetNumTriangles() == 0) {
        return false;
    }
    const Matrix<double> unitA(i_unit_a);
    const Matrix<double> unitB(i_unit_b);
    const Matrix<double> bToA(i_b_to_a);
    const Matrix<double> unitAInverse = unitA.GetInverse();
    const Matrix<double> unitBInverse = unitB.GetInverse();
    const Affine placeB(bToA);
    // Reads from right to left: B's unit cube to B's own space, then to A's space, then to A's
    // unit cube.
    const Affine unitBToUnitA(unitA * bToA * unitBInverse);
    if (!IsFinite(unitA) || !IsFinite(unitB) || !IsFinite(unitAInverse) || !IsFinite(unitBInverse) ||
        !unitBToUnitA.IsFinite()) {
        return false;
    }

    const Affine unitAMap(unitA);
    // From A's own space through B's to B's unit cube. If the placement has no finite inverse, the
    // search is given a null pointer and goes on without this filter.
    const Affine aToUnitB(unitB * bToA.GetInverse());
    // The maps are named locals because the search keeps references and a pointer to them.
    PairSearch search(i_mesh_a, i_mesh_b, placeB, unitBToUnitA, unitAMap, aToUnitB.IsFinite() ? &aToUnitB : nullptr);
    const Cell root{{0.0, 0.0, 0.0}, 1.0};
    if (search.Meet(i_octree_a.GetRoot(), root, i_octree_b.GetRoot(), root)) {
        return true;
    }

    // No surfaces meet: the solids meet only when one holds the other, so one point of each decides.
    if (ContainsPoint(i_mesh_a, i_octree_a, Affine(unitA), Affine(unitAInverse),
                      placeB.Apply(ToD3(i_mesh_b.GetPoint(0))))) {
        return true;
    }
    // The other way round, A within B, needs A's point in B's space. Without a finite inverse of
    // the placement this test cannot be made and the result is false.
    const Affine aToB(bToA.GetInverse());
    return aToB.IsFinite() && ContainsPoint(i_mesh_b, i_octree_b, Affine(unitB), Affine(unitBInverse),
                                            aToB.Apply(ToD3(i_mesh_a.GetPoint(0))));
}

} // namespace vek

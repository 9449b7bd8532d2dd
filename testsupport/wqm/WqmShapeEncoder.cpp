/*
 * Builds small closed test meshes and codes a closed triangle mesh as a chain of advancing-front
 * operations. EncodeClosedMesh hands the mesh to a FrontEncoder, which indexes each directed edge
 * by its triangle, starts a shell at the first uncoded triangle and crosses one front edge at a
 * time until the front is empty. Each step picks its operation by where the triangle's third point
 * lies: new, beside the current edge, or elsewhere on the front. The front, the current position
 * and the decoded positions change along with the script, because later operations are coded
 * relative to them.
 */
#include "testsupport/wqm/WqmShapeEncoder.h"

#include "testsupport/wqm/WqmMeshScript.h"

#include "VekUtility/CyclicIterator.h"

#include <cmath>
#include <iterator>
#include <list>
#include <stdexcept>
#include <unordered_map>

namespace TestSupport {
namespace Wqm {
namespace {

constexpr double Scale = 10000.0;

// Rounds to whole ten-thousandths: 1.23456 gives 12346. The result has 32 bits, so coordinates and
// differences must stay within about ±214748.
std::int32_t Quantize(double i_coordinate)
{
    return static_cast<std::int32_t>(std::llround(i_coordinate * Scale));
}

// Mirrors the decoder's front to decide, triangle by triangle, which operation attaches the triangle on the far
// side of the current edge. Front elements are point indices of the coded mesh.
class FrontEncoder
{
public:
    explicit FrontEncoder(const vek::FaceVertexMesh& i_mesh)
        : m_mesh(i_mesh), m_decodedTriangles(i_mesh.GetNumTriangles(), false),
          m_decodedPositions(i_mesh.GetNumPoints()), m_known(i_mesh.GetNumPoints(), false)
    {
        m_halfEdges.reserve(3 * i_mesh.GetNumTriangles());
        for (std::uint32_t triangle = 0; triangle < i_mesh.GetNumTriangles(); ++triangle) {
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const std::uint32_t from = Corner(triangle, corner);
                const std::uint32_t to = Corner(triangle, (corner + 1) % 3);
                // Two triangles using an edge in the same direction would make its far side
                // ambiguous. An edge without a partner is noticed only later, in TriangleWith.
                if (!m_halfEdges.emplace(Key(from, to), triangle).second) {
                    throw std::invalid_argument("an edge is used twice in one direction");
                }
            }
        }
    }

    // A shell ends when its front is empty; the next starts at the lowest triangle index not yet
    // decoded. The result is moved out, so an encoder serves for one run.
    EncodedMesh Run()
    {
        for (std::uint32_t triangle = 0; triangle < m_mesh.GetNumTriangles(); ++triangle) {
            if (!m_decodedTriangles[triangle]) {
                StartShell(triangle);
                while (!m_front.empty()) {
                    Step();
                }
            }
        }
        m_result.coding = m_script.End().GetBytes();
        return std::move(m_result);
    }

private:
    using Contour = std::list<std::uint32_t>;
    using Front = std::list<Contour>;
    using ContourPosition = vek::cyclic_iterator<Front>;
    using PointPosition = vek::cyclic_iterator<Contour>;

    // Keeps the direction: (1, 2) gives 0x100000002, (2, 1) gives 0x200000001. The widening must
    // come before the shift, since shifting a 32-bit value by 32 is undefined.
    static std::uint64_t Key(std::uint32_t i_from, std::uint32_t i_to) { return std::uint64_t{i_from} << 32 | i_to; }

    std::uint32_t Corner(std::uint32_t i_triangle, std::size_t i_corner) const
    {
        return m_mesh.GetTriangle(i_triangle).GetVertexIndex(i_corner);
    }

    // A front edge runs the way its decoded triangle uses it, so callers pass the reverse edge to
    // get the triangle across it.
    std::uint32_t TriangleWith(std::uint32_t i_from, std::uint32_t i_to) const
    {
        const auto found = m_halfEdges.find(Key(i_from, i_to));
        if (found == m_halfEdges.end()) {
            throw std::invalid_argument("the mesh is not closed");
        }
        return found->second;
    }

    std::uint32_t CornerAfter(std::uint32_t i_triangle, std::uint32_t i_point) const
    {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            if (Corner(i_triangle, corner) == i_point) {
                return Corner(i_triangle, (corner + 1) % 3);
            }
        }
        throw std::logic_error("the point is no corner of the triangle");
    }

    // The order of calls becomes decodedOrder. Step sends only unknown points to AddNewPoint, so
    // the throw can come only from StartShell.
    void Learn(std::uint32_t i_point, const vek::Point<float, 3>& i_decodedPosition)
    {
        if (m_known[i_point]) {
            throw std::invalid_argument("two shells share a point");
        }
        m_known[i_point] = true;
        m_decodedPositions[i_point] = i_decodedPosition;
        m_result.decodedOrder.push_back(i_point);
    }

    // Runs only with an empty front. The triangle's corner order becomes the first contour, with
    // the edge from its first to its second corner as the current one. The stored positions are
    // the rounded values, not the mesh's own, because later deltas start from them.
    void StartShell(std::uint32_t i_triangle)
    {
        std::array<WqmMeshScript::Coordinates, 3> corners{};
        Contour contour;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint32_t point = Corner(i_triangle, corner);
            vek::Point<float, 3> decoded;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                corners[corner][axis] = Quantize(m_mesh.GetPoint(point)[axis]);
                decoded[axis] = static_cast<float>(corners[corner][axis] / Scale);
            }
            Learn(point, decoded);
            contour.push_back(point);
        }
        m_script.StartNewShell(corners[0], corners[1], corners[2]);
        ++m_result.operationCounts[1];
        m_decodedTriangles[i_triangle] = true;
        m_front.push_back(std::move(contour));
        m_current = ContourPosition(m_front, m_front.begin());
        m_point = PointPosition(m_front.front(), m_front.front().begin());
    }

    // The front predecessor of the visit of X whose gap holds the triangle (N, C, X): walks round X from that
    // triangle across undecoded triangles until an edge into X borders a decoded one.
    std::uint32_t GapPredecessor(std::uint32_t i_point, std::uint32_t i_next) const
    {
        std::uint32_t neighbour = i_next;
        // If the triangle with the edge N -> X is already decoded, N itself is the answer. The
        // bound ends a walk that would circle round a point with no decoded triangle.
        for (std::size_t step = 0; step <= m_mesh.GetNumTriangles(); ++step) {
            const std::uint32_t triangle = TriangleWith(neighbour, i_point);
            if (m_decodedTriangles[triangle]) {
                return neighbour;
            }
            neighbour = CornerAfter(triangle, i_point);
        }
        throw std::logic_error("no decoded triangle around a front point");
    }

    // Codes the triangle across the current edge C -> N, where C is *m_point and N the point after
    // it; its third corner X decides the operation. For Tetrahedron() the front is 0 1 2, then 0 3
    // 1 2 after a new point, then 0 3 2 after expanding to the next point, and then it closes.
    void Step()
    {
        Contour& contour = *m_current;
        const PointPosition next = std::next(m_point);
        const std::uint32_t triangle = TriangleWith(*next, *m_point);
        if (m_decodedTriangles[triangle]) {
            throw std::invalid_argument("the mesh is not a consistently oriented manifold");
        }
        const std::uint32_t target = CornerAfter(triangle, *m_point);
        if (!m_known[target]) {
            m_decodedTriangles[triangle] = true;
            AddNewPoint(contour, target);
            return;
        }
        // Must run before the triangle is marked as decoded: a walk coming full circle to it would
        // otherwise stop there and return C.
        const std::uint32_t predecessor = GapPredecessor(target, *next);
        m_decodedTriangles[triangle] = true;
        const PointPosition afterNext = std::next(next);
        const PointPosition previous = std::prev(m_point);
        // A point can occur on the front more than once, so a matching index is not enough; the
        // predecessor tells which visit the triangle fills. On a mismatch JoinVisit looks for the
        // right one.
        if (*afterNext == target && predecessor == *next) {
            if (contour.size() == 3) {
                Close();
            } else {
                m_script.ExpandToNextPoint();
                ++m_result.operationCounts[3];
                // N is enclosed: C N X becomes C X, and the position moves on to X.
                contour.erase(next.base());
                ++m_point;
            }
        } else if (*previous == target && *std::prev(previous) == predecessor) {
            m_script.ExpandToPreviousPoint();
            ++m_result.operationCounts[4];
            // C is enclosed: X C N becomes X N. The position moves to N because its own element is
            // gone.
            contour.erase(m_point.base());
            m_point = next;
        } else {
            JoinVisit(target, predecessor);
        }
    }

    // Puts X between C and N and makes X -> N the current edge. The delta leads from the decoded
    // position of C to the rounded target: from 1.0 to 1.23456 the target is 1.2346 and the delta
    // 2346.
    void AddNewPoint(Contour& io_contour, std::uint32_t i_point)
    {
        const vek::Point<float, 3>& from = m_decodedPositions[*m_point];
        WqmMeshScript::Coordinates delta{};
        vek::Point<float, 3> decoded = from;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double target = Quantize(m_mesh.GetPoint(i_point)[axis]) / Scale;
            delta[axis] = Quantize(target - from[axis]);
            // As the decoder adds it: the magnitude in single precision, then the sign.
            const float magnitude = static_cast<float>(std::abs(delta[axis]) / Scale);
            decoded[axis] += delta[axis] < 0 ? -magnitude : magnitude;
        }
        m_script.ExpandToNewPoint(delta);
        ++m_result.operationCounts[2];
        Learn(i_point, decoded);
        m_point = PointPosition(io_contour, io_contour.insert(std::next(m_point.base()), i_point));
    }

    void Close()
    {
        m_script.CloseContour();
        ++m_result.operationCounts[7];
        // m_current has to leave the element before it is erased. With a single contour the cyclic
        // step returns to the same element, so m_current is stale until StartShell sets it again.
        const Front::iterator closed = m_current.base();
        ++m_current;
        m_front.erase(closed);
        if (!m_front.empty()) {
            m_point = PointPosition(*m_current, m_current->begin());
        }
    }

    // The triangle reaches a visit of X elsewhere on the front: split the current contour there, or merge the
    // contour holding it into the current one.
    void JoinVisit(std::uint32_t i_point, std::uint32_t i_predecessor)
    {
        // Positions count through all contours in front order, the current one included: after a
        // contour of 4 points, the second point of the next contour has position 5.
        std::uint32_t position = 0;
        for (Front::iterator contour = m_front.begin(); contour != m_front.end(); ++contour) {
            std::uint32_t before = contour->back();
            for (Contour::iterator visit = contour->begin(); visit != contour->end(); ++visit, ++position) {
                if (*visit == i_point && before == i_predecessor) {
                    if (contour == m_current.base()) {
                        Split(visit, position);
                    } else {
                        Merge(contour, visit, position);
                    }
                    return;
                }
                before = *visit;
            }
        }
        throw std::logic_error("the front does not pass through the point");
    }

    // Divides the contour at X, which then occurs in both parts. With C current, A C N B X D
    // becomes A C X D, and the new contour X N B goes to the end of the front and is worked on
    // next.
    void Split(Contour::iterator i_visit, std::uint32_t i_position)
    {
        m_script.ExpandToPointOnContour(i_position);
        ++m_result.operationCounts[5];
        Contour& current = *m_current;
        Contour split{*i_visit};
        // Each splice removes the element after C, so std::next(m_point) yields the following one,
        // wrapping past the end of the list where X lies before C.
        for (PointPosition moving = std::next(m_point); moving.base() != i_visit; moving = std::next(m_point)) {
            split.splice(split.end(), current, moving.base());
        }
        m_front.push_back(std::move(split));
        m_current = ContourPosition(m_front, std::prev(m_front.end()));
        m_point = PointPosition(m_front.back(), m_front.back().begin());
    }

    // Opens the other contour at X and inserts it between C and N with X at both ends: A C N and Y
    // X Z give A C X Z Y X N. The current edge is then Y -> X, the last of the inserted part.
    void Merge(Front::iterator i_contour, Contour::iterator i_visit, std::uint32_t i_position)
    {
        m_script.ExpandToPointOnBorder(i_position);
        ++m_result.operationCounts[6];
        Contour& current = *m_current;
        // The other contour, rotated to start and end at the visit.
        Contour merged{*i_visit};
        merged.insert(merged.end(), std::next(i_visit), i_contour->end());
        merged.insert(merged.end(), i_contour->begin(), i_visit);
        merged.push_back(*i_visit);
        const Contour::iterator insertAt = std::next(m_point.base());
        // Taken before the splice empties merged; list iterators stay valid when their elements
        // move to another list.
        const Contour::iterator last = std::prev(merged.end());
        current.splice(insertAt, merged);
        m_point = PointPosition(current, std::prev(last));
        m_front.erase(i_contour);
    }

    // Held by reference, so the mesh must outlive the encoder.
    const vek::FaceVertexMesh& m_mesh;
    std::unordered_map<std::uint64_t, std::uint32_t> m_halfEdges;
    std::vector<bool> m_decodedTriangles;
    std::vector<vek::Point<float, 3>> m_decodedPositions;
    std::vector<bool> m_known;
    Front m_front;
    // While the front is not empty, m_point lies in the contour m_current stands on, so an
    // operation that switches contours sets both.
    ContourPosition m_current;
    PointPosition m_point;
    WqmMeshScript m_script;
    EncodedMesh m_result;
};

vek::Point<float, 3> OnCircle(double i_radius, double i_angle, double i_z)
{
    return vek::Point<float, 3>(i_radius * std::cos(i_angle), i_radius * std::sin(i_angle), i_z);
}

constexpr double FullTurn = 6.283185307179586;

} // namespace

vek::FaceVertexMesh Tetrahedron()
{
    vek::FaceVertexMesh mesh;
    mesh.AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 0.0f));
    mesh.AddPoint(vek::Point<float, 3>(0.0f, 1.0f, 0.0f));
    mesh.AddPoint(vek::Point<float, 3>(1.0f, 0.0f, 0.0f));
    mesh.AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 1.0f));
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(1, 0, 3);
    mesh.AddTriangle(1, 3, 2);
    mesh.AddTriangle(0, 2, 3);
    return mesh;
}

vek::FaceVertexMesh Tube(float i_innerRadius, float i_outerRadius, float i_height, std::uint32_t i_segments)
{
    // Four rings: outer bottom, outer top, inner top, inner bottom; each band between consecutive rings (the
    // last back to the first) is one wall or end.
    vek::FaceVertexMesh mesh;
    const double radii[4] = {i_outerRadius, i_outerRadius, i_innerRadius, i_innerRadius};
    const double heights[4] = {0.0, i_height, i_height, 0.0};
    for (std::size_t ring = 0; ring < 4; ++ring) {
        for (std::uint32_t segment = 0; segment < i_segments; ++segment) {
            mesh.AddPoint(OnCircle(radii[ring], FullTurn * segment / i_segments, heights[ring]));
        }
    }
    const auto index = [i_segments](std::uint32_t i_ring, std::uint32_t i_segment) {
        return (i_ring % 4) * i_segments + i_segment % i_segments;
    };
    // Two triangles per quad: 8 segments give 32 points and 64 triangles. With one or two segments
    // the edges of a ring coincide and the encoder rejects the mesh.
    for (std::uint32_t ring = 0; ring < 4; ++ring) {
        for (std::uint32_t segment = 0; segment < i_segments; ++segment) {
            mesh.AddTriangle(index(ring, segment), index(ring, segment + 1), index(ring + 1, segment + 1));
            mesh.AddTriangle(index(ring, segment), index(ring + 1, segment + 1), index(ring + 1, segment));
        }
    }
    return mesh;
}

// Needs at least one band, as the heights are divided by i_rings. With 8 segments and 2 bands
// there are 3 * 8 + 2 = 26 points and 16 + 32 = 48 triangles.
vek::FaceVertexMesh CappedCylinder(float i_radius, float i_height, std::uint32_t i_segments, std::uint32_t i_rings)
{
    vek::FaceVertexMesh mesh;
    mesh.Reserve(static_cast<std::size_t>(i_rings + 1) * i_segments + 2);
    for (std::uint32_t ring = 0; ring <= i_rings; ++ring) {
        for (std::uint32_t segment = 0; segment < i_segments; ++segment) {
            mesh.AddPoint(OnCircle(i_radius, FullTurn * segment / i_segments, double(i_height) * ring / i_rings));
        }
    }
    const std::uint32_t bottom = mesh.AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 0.0f));
    const std::uint32_t top = mesh.AddPoint(vek::Point<float, 3>(0.0f, 0.0f, i_height));
    const auto index = [i_segments](std::uint32_t i_ring, std::uint32_t i_segment) {
        return i_ring * i_segments + i_segment % i_segments;
    };
    for (std::uint32_t segment = 0; segment < i_segments; ++segment) {
        // The fans wind opposite ways, so each uses its rim edges against the direction of the
        // adjoining wall.
        mesh.AddTriangle(bottom, index(0, segment + 1), index(0, segment));
        mesh.AddTriangle(top, index(i_rings, segment), index(i_rings, segment + 1));
    }
    for (std::uint32_t ring = 0; ring < i_rings; ++ring) {
        for (std::uint32_t segment = 0; segment < i_segments; ++segment) {
            mesh.AddTriangle(index(ring, segment), index(ring, segment + 1), index(ring + 1, segment + 1));
            mesh.AddTriangle(index(ring, segment), index(ring + 1, segment + 1), index(ring + 1, segment));
        }
    }
    return mesh;
}

EncodedMesh EncodeClosedMesh(const vek::FaceVertexMesh& i_mesh)
{
    return FrontEncoder(i_mesh).Run();
}

} // namespace Wqm
} // namespace TestSupport

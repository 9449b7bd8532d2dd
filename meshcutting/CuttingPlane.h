#pragma once

#include "MeshCuttingExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace slice {
namespace internal {

class OctreeNode;
struct Triangle;

// A mesh vertex in world coordinates.
struct Vertex : vek::Point<float, 3>
{
    Vertex() = default;
    Vertex(const vek::Point<float, 3>& i_point) : vek::Point<float, 3>(i_point) {}
};

template <typename T> class Plane;

// Where an edge meets a cutting plane.
enum class EdgeCrossing : int
{
    None = 0,
    Inside = 1,
    // The edge crosses the plane outside a bounded plane's rectangle.
    OutsideRectangle = 2
};

// An edge shared by at most two triangles; it keeps the vertex order of the triangle that created it, so both
// neighbours compute the same crossing from it, bit for bit.
struct MESHCUTTING_EXPORT Edge
{
    const Vertex* first = nullptr;
    const Vertex* second = nullptr;
    const Triangle* firstTriangle = nullptr;
    const Triangle* secondTriangle = nullptr;
    vek::Vector<float, 3> direction;
    float length = 0.0f;

    // A degenerate edge keeps its unnormalised direction.
    void CalculateDirectionAndLength();
    // A vertex exactly on the plane counts as positive.
    bool GetIntersection(const Plane<float>& i_plane, vek::Point<float, 3>* o_hit) const;
};

struct MESHCUTTING_EXPORT Triangle
{
    // Edge k joins vertices k and k + 1 (mod 3) in source order.
    const Edge* edges[3] = {nullptr, nullptr, nullptr};
    vek::Vector<float, 3> normal;
    vek::Point<float, 3> sphereCentre;
    float sphereRadius = 0.0f;
    std::uint32_t index = 0;

    // A triangle of zero area gets a NaN normal; nothing fails on it.
    void CalculateNormal(const Vertex& i_a, const Vertex& i_b, const Vertex& i_c);
    // Half the longest edge around its midpoint: a quick filter, it need not hold the third vertex.
    void CalculateBoundingSphere();
};

template <typename T> class Plane
{
public:
    Plane(const vek::Point<T, 3>& i_origin, const vek::Vector<T, 3>& i_unitNormal)
        : m_origin(i_origin), m_normal(i_unitNormal),
          m_d(-Dot(vek::Vector<T, 3>(i_origin[0], i_origin[1], i_origin[2]), i_unitNormal))
    {
        ChooseDistanceFunction();
    }

    // Axis-aligned normals get a plain subtraction, exact for the orthogonal slices.
    void ChooseDistanceFunction();
    T NormalSignedDistance(const vek::Point<T, 3>& i_point) const
    {
        return m_normal[0] * i_point[0] + m_normal[1] * i_point[1] + m_normal[2] * i_point[2] + m_d;
    }
    T Distance(const vek::Point<T, 3>& i_point) const { return m_distance(i_point); }

    const vek::Point<T, 3>& GetOrigin() const { return m_origin; }
    const vek::Vector<T, 3>& GetNormal() const { return m_normal; }
    T GetOffset() const { return m_d; }

private:
    vek::Point<T, 3> m_origin;
    vek::Vector<T, 3> m_normal;
    T m_d;
    std::function<T(const vek::Point<T, 3>&)> m_distance;
};

extern template class MESHCUTTING_EXPORT Plane<float>;

// A cutting plane with its transform from world coordinates into the frame's: x along right, y along up,
// z along the normal, origin at the centre of the frame's rectangle.
class MESHCUTTING_EXPORT BaseCuttingPlane
{
public:
    explicit BaseCuttingPlane(const vek::Frame<float>& i_frame);
    virtual ~BaseCuttingPlane();

    BaseCuttingPlane(const BaseCuttingPlane&) = delete;
    BaseCuttingPlane& operator=(const BaseCuttingPlane&) = delete;

    // Touching the box (a corner or a face in the plane) does not count.
    virtual bool IntersectsWithOctreeNode(const OctreeNode& i_node) const;
    // With EdgeCrossing::None o_hit is left untouched.
    virtual EdgeCrossing IntersectsWithEdge(const Edge& i_edge, vek::Point<float, 3>& o_hit) const = 0;
    virtual vek::Point<float, 3> GetPointOnPlaneEdge(const vek::Point<float, 3>& i_inside,
                                                     const vek::Point<float, 3>& i_outside) const = 0;
    virtual float GetSignedDistanceTo(const vek::Point<float, 3>& i_point) const;

    const vek::Vector<float, 3>& GetNormal() const { return mp_plane->GetNormal(); }
    const vek::Point<float, 3>& GetOrigin() const { return mp_plane->GetOrigin(); }
    const Plane<float>& GetInternalPlane() const { return *mp_plane; }
    const vek::Matrix<float>& GetPlaneTransform() const { return m_planeTransform; }

private:
    std::unique_ptr<Plane<float>> mp_plane;
    vek::Matrix<float> m_planeTransform;
};

class MESHCUTTING_EXPORT UnboundedCuttingPlane : public BaseCuttingPlane
{
public:
    explicit UnboundedCuttingPlane(const vek::Frame<float>& i_frame) : BaseCuttingPlane(i_frame) {}

    EdgeCrossing IntersectsWithEdge(const Edge& i_edge, vek::Point<float, 3>& o_hit) const override;
    // Never reached: an unbounded plane never reports a crossing outside. Throws std::logic_error.
    vek::Point<float, 3> GetPointOnPlaneEdge(const vek::Point<float, 3>& i_inside,
                                             const vek::Point<float, 3>& i_outside) const override;
};

// A plane limited to its frame's rectangle (borders inclusive).
class MESHCUTTING_EXPORT BoundedCuttingPlane : public BaseCuttingPlane
{
public:
    explicit BoundedCuttingPlane(const vek::Frame<float>& i_frame);

    EdgeCrossing IntersectsWithEdge(const Edge& i_edge, vek::Point<float, 3>& o_hit) const override;
    // Where the segment from inside to outside leaves the rectangle; the outside point when it never does.
    vek::Point<float, 3> GetPointOnPlaneEdge(const vek::Point<float, 3>& i_inside,
                                             const vek::Point<float, 3>& i_outside) const override;

private:
    vek::Vector<float, 3> m_right;
    vek::Vector<float, 3> m_up;
    vek::Point<float, 3> m_centre;
    float m_halfWidth;
    float m_halfHeight;
};

} // namespace internal
} // namespace slice

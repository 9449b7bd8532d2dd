/*
 * Closes a ring of 2D points, has GEOS build a polygon and its constrained Delaunay triangulation,
 * and copies each triangle out as six doubles in counter-clockwise order. Two small owner classes
 * release the context and the geometries on every return path. The caller's vector is cleared
 * first and again when a triangle cannot be read, so a false result comes with an empty output.
 */
#include "meshcutting/GeosTriangulation.h"

#include <geos_c.h>

#include <cstdarg>
#include <stdexcept>

namespace slice {
namespace internal {

namespace {

// Takes both notices and errors, so a failing call shows only in its return value.
void Quiet(const char*, ...) {}

// One library context per job: contexts never cross threads.
class GeosContext
{
public:
    GeosContext() : m_handle(GEOS_init_r())
    {
        // Throwing from the constructor means the destructor never runs with a null handle.
        if (!m_handle) {
            throw std::runtime_error("GEOS context could not be created");
        }
        GEOSContext_setNoticeHandler_r(m_handle, &Quiet);
        GEOSContext_setErrorHandler_r(m_handle, &Quiet);
    }
    ~GeosContext() { GEOS_finish_r(m_handle); }
    GeosContext(const GeosContext&) = delete;
    GeosContext& operator=(const GeosContext&) = delete;

    GEOSContextHandle_t Get() const { return m_handle; }

private:
    GEOSContextHandle_t m_handle;
};

// Owns one geometry and may hold null: the result of a create call goes straight in and is tested
// through Get afterwards.
class GeometryHolder
{
public:
    GeometryHolder(GEOSContextHandle_t i_context, GEOSGeometry* ip_geometry)
        : m_context(i_context), mp_geometry(ip_geometry)
    {
    }
    ~GeometryHolder()
    {
        if (mp_geometry) {
            GEOSGeom_destroy_r(m_context, mp_geometry);
        }
    }
    GeometryHolder(const GeometryHolder&) = delete;
    GeometryHolder& operator=(const GeometryHolder&) = delete;

    GEOSGeometry* Get() const { return mp_geometry; }
    GEOSGeometry* Release()
    {
        GEOSGeometry* geometry = mp_geometry;
        mp_geometry = nullptr;
        return geometry;
    }

private:
    GEOSContextHandle_t m_context;
    GEOSGeometry* mp_geometry;
};

} // namespace

bool TriangulatePolygon(const std::vector<std::pair<double, double>>& i_ring,
                        std::vector<std::array<double, 6>>& o_triangles)
{
    o_triangles.clear();
    if (i_ring.size() < 3) {
        return false;
    }
    // Declared before the holders and so destroyed after them; they need its handle to free their
    // geometries.
    GeosContext context;
    GEOSContextHandle_t handle = context.Get();
    // A linear ring must end on its first point, so the modulo below repeats point 0: four corners
    // give five coordinates.
    const unsigned int size = static_cast<unsigned int>(i_ring.size() + 1);
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, size, 2);
    if (!sequence) {
        return false;
    }
    for (unsigned int index = 0; index < size; ++index) {
        const auto& point = i_ring[index % i_ring.size()];
        if (!GEOSCoordSeq_setXY_r(handle, sequence, index, point.first, point.second)) {
            // No ring has taken the sequence yet, so it is freed by hand.
            GEOSCoordSeq_destroy_r(handle, sequence);
            return false;
        }
    }
    // The ring takes the sequence, the polygon the ring, also when they fail.
    GEOSGeometry* ring = GEOSGeom_createLinearRing_r(handle, sequence);
    if (!ring) {
        return false;
    }
    GeometryHolder polygon(handle, GEOSGeom_createPolygon_r(handle, ring, nullptr, 0));
    if (!polygon.Get()) {
        return false;
    }
    GeometryHolder triangles(handle, GEOSConstrainedDelaunayTriangulation_r(handle, polygon.Get()));
    if (!triangles.Get()) {
        return false;
    }
    // The triangles, shells and coordinates read below belong to this collection and are not freed
    // one by one.
    const int count = GEOSGetNumGeometries_r(handle, triangles.Get());
    for (int index = 0; index < count; ++index) {
        const GEOSGeometry* triangle = GEOSGetGeometryN_r(handle, triangles.Get(), index);
        const GEOSGeometry* shell = triangle ? GEOSGetExteriorRing_r(handle, triangle) : nullptr;
        const GEOSCoordSequence* corners = shell ? GEOSGeom_getCoordSeq_r(handle, shell) : nullptr;
        unsigned int cornerCount = 0;
        if (!corners || !GEOSCoordSeq_getSize_r(handle, corners, &cornerCount) || cornerCount < 3) {
            o_triangles.clear();
            return false;
        }
        std::array<double, 6> out{};
        for (unsigned int corner = 0; corner < 3; ++corner) {
            GEOSCoordSeq_getXY_r(handle, corners, corner, &out[2 * corner], &out[2 * corner + 1]);
        }
        // Twice the signed area, negative for a clockwise triangle. For (0,0), (0,1), (1,0) it is
        // 0 * 0 - 1 * 1 = -1, so the last two corners swap and give (0,0), (1,0), (0,1).
        const double turn = (out[2] - out[0]) * (out[5] - out[1]) - (out[3] - out[1]) * (out[4] - out[0]);
        if (turn < 0.0) {
            std::swap(out[2], out[4]);
            std::swap(out[3], out[5]);
        }
        o_triangles.push_back(out);
    }
    return !o_triangles.empty();
}

} // namespace internal
} // namespace slice

#pragma once

#include "VekMesh3D/TIndexedLayer.h"
#include "VekSlicingExport.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineIndex.h"
#include "vek/math3d/Range.h"
#include "vek/math3d/Vector.h"

#include <array>

namespace vek {

template <typename T> class SliceFocalNormals;

// Directions across a polyline that turn continuously along it: each vertex gets the normal of the
// bisector of its two segments, and along a segment the direction fans out from the point where the
// normal lines of its two vertices meet (its focal point). Normals point along direction x up.
// Threads: immutable; any thread may read it.
template <> class VEKSLICING_EXPORT SliceFocalNormals<double>
{
public:
    using Vector3 = Vector<double, 3>;
    using NormalPair = std::array<Vector3, 2>;

    // Throws for a polyline with a zero-length segment, also after projection along up, and for a zero up.
    SliceFocalNormals(Vector3 const& i_up, Polyline<double, 3> const& i_polyline);

    // One unit normal per vertex index.
    static TIndexedLayer<Vector3> GetSegmentPointNormals(Vector3 const& i_up, Polyline<double, 3> const& i_polyline);
    // Per segment, its vertex normals scaled to reach the segment's focal point.
    static TIndexedLayer<NormalPair> GetFocalPointScaledNormalsSegmentLayer(Vector3 const& i_up,
                                                                            Polyline<double, 3> const& i_polyline);

    // The unit direction at a polyline index, clamped into the polyline.
    Vector3 GetNormalAt(PolylineIndex const& i_index) const;

    TIndexedLayer<NormalPair> const& GetScaledNormals() const { return m_scaled_normals; }
    Range<PolylineIndex> const& GetIndexRange() const { return m_index_range; }
    Vector3 const& GetUp() const { return m_up; }

private:
    TIndexedLayer<NormalPair> m_scaled_normals;
    Range<PolylineIndex> m_index_range;
    Vector3 m_up;
};

} // namespace vek

#pragma once

#include "vek/math3d/CurveLengthParameterization.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/PolylineData.h"

#include <memory>
#include <utility>
#include <vector>

namespace vek {

enum class CurveClosed
{
    Open = 0,
    Closed = 1
};

// A 3D polyline along which positions are measured by arc length (the panoramic curve, slice contours).
// A copyable value: copies share the points and the parameterisation.
template <typename T> class PolylineCurveLength
{
public:
    PolylineCurveLength(std::vector<Point<T, 3>> i_points, CurveClosed i_closed)
        : m_polyline(std::make_shared<const PolylineData<T, 3>>(std::move(i_points), i_closed == CurveClosed::Closed)),
          mp_parameterization(std::make_shared<const CurveLengthParameterization<T, 3>>(m_polyline))
    {
    }

    const Polyline<T, 3>& GetPolyline() const { return m_polyline; }
    const CurveLengthParameterization<T, 3>& GetParameterization() const { return *mp_parameterization; }
    const std::shared_ptr<const CurveLengthParameterization<T, 3>>& GetSharedParameterization() const
    {
        return mp_parameterization;
    }
    std::vector<Point<T, 3>> GetPointSequence() const { return m_polyline.GetPointSequence(); }

private:
    Polyline<T, 3> m_polyline;
    std::shared_ptr<const CurveLengthParameterization<T, 3>> mp_parameterization;
};

} // namespace vek

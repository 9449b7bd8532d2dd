#pragma once

#include "Model/Dom/Object.h"
#include "ModelExport.h"
#include "ProjectSchema/PanoramicCurve.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"
#include "vek/math3d/Vector.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// The curve along the jaw that the panoramic and cross-sectional slices follow, built from the stored curve
// points (in model coordinates) when the object is made.
//
// The clinical frame at arc length s: the up direction U is the model's z axis (0, 0, 1), the direction in
// which axial slices are stacked; the normal N(s) = normalised(T(s) × U), with T(s) the direction of the curve
// segment at s, points to the right of the direction of increasing arc length when seen from above, that is
// buccally for a curve that runs counter-clockwise around the arch; so X = U × N runs along increasing arc
// length.
//
// Threads: immutable after construction; every operation may be called from any thread.
class MODEL_EXPORT PanoramicCurve : public Object
{
    Q_OBJECT

public:
    explicit PanoramicCurve(std::shared_ptr<vantorel::PanoramicCurve> data);
    ~PanoramicCurve() override;

    const vantorel::PanoramicCurve& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    // The curve with its arc-length parameterisation; null when the stored curve has fewer than two points or
    // no length.
    std::shared_ptr<const vek::PolylineCurveLength<double>> getCurve() const { return m_curve; }
    vek::Vector<double, 3> getUpDirection() const;
    // N at the arc length (clamped into the curve); the zero vector without curve or where the curve runs along
    // the up direction.
    vek::Vector<double, 3> getNormal(double position) const;
    // The segment that holds the point of the curve closest to the given point; -1 without curve or when the
    // point projects beyond either end of the curve.
    int findSegment(const vek::Point<double, 3>& point) const;

private:
    std::shared_ptr<vantorel::PanoramicCurve> m_data;
    std::shared_ptr<const vek::PolylineCurveLength<double>> m_curve;
};

} // namespace Dom
} // namespace Model

#pragma once

#include "ImplantHandlesExport.h"

#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <QString>

#include <memory>

namespace Model {
namespace Dom {
class PanoramicCurve;
class Screw;
} // namespace Dom
} // namespace Model

namespace ImplantHandles {

// Moves and rotates one screw (an implant or a fixation screw) in the clinical frame of the jaw: along and
// across the panoramic curve, toward the occlusal plane or the apex, or along and about the screw's own axis.
// Every operation changes the screw at once; the outermost startTransforming/stopTransforming pair turns the
// whole gesture into one undoable action that holds the transform and curve position before and after it; where
// the undo manager refuses that action (the document is being saved), the screw goes back to where it started.
//
// The on-curve frame at arc length s has the curve point as origin and the columns X (along increasing arc
// length, the same in both jaws), N (buccal) and U (occlusal: the curve's up direction, turned over in the upper
// jaw). A change that would put the screw off the curve, beyond its ends, more than 100 mm from the curve point
// at its new position, or that holds a value that is not finite, is refused silently: the gesture goes on. A
// change that moves none of the screw's points by more than 1e-6 mm moves nothing: the screw is left untouched.
// A gesture counts as transformed once the screw lies farther than that from where the gesture started; one that
// ends closer puts the screw back exactly there and records nothing.
//
// Broken preconditions (an unknown axis or origin, a stop without start, a deleted screw or curve) are fatal.
// Threads: GUI thread only.
class IMPLANTHANDLES_EXPORT ClinicalManipulator
{
public:
    enum AxisType
    {
        AxisView = 0,
        AxisMesioDistalPositive = 1,
        AxisMesioDistalNegative = 2,
        AxisBuccal = 3,
        AxisLingual = 4,
        AxisOcclusal = 5,
        AxisApical = 6,
        AxisImplantMesioDistalPositive = 7,
        AxisImplantMesioDistalNegative = 8,
        AxisImplantBuccal = 9,
        AxisImplantLingual = 10,
        AxisImplantPlatformImplantZNegative = 11,
        AxisImplantApicalImplantZPositive = 12,
        AxisImplantXPositive = 13,
        AxisImplantXNegative = 14,
        AxisImplantYPositive = 15,
        AxisImplantYNegative = 16,
    };

    enum OriginType
    {
        Platform = 0,
        Apical = 1,
        Middle = 2,
    };

    enum TransformingType
    {
        None = 0,
        Rotate = 1,
        Translate = 2,
        Transform = 3,
    };

    // Null when the document has no visible panoramic curve with a polyline.
    static std::unique_ptr<ClinicalManipulator> create(std::shared_ptr<Model::Dom::Screw> screw);

    // Gives the screw a curve position when it has none yet (outside the undo history).
    ClinicalManipulator(std::shared_ptr<Model::Dom::Screw> screw, std::weak_ptr<Model::Dom::PanoramicCurve> curve,
                        bool upperJaw);

    // The name of an axis; an empty text for a value outside the enumeration.
    static const QString& getAxisTypeName(AxisType axis);

    vek::Vector<double, 3> getAxis(AxisType axis) const;
    vek::Point<double, 3> getOrigin(OriginType origin) const;
    vek::Point<double, 3> getScrewOrigin() const;

    vek::Matrix<double> calculateOnCurveTransform(double curvePosition) const;

    void rotate(const vek::Point<double, 3>& centre, const vek::Vector<double, 3>& axis, double angleDegrees);
    void translate(AxisType axis, double distance);
    void translateAlongCurve(double distance);
    void translateAlongAxis(const vek::Vector<double, 3>& direction, double distance, bool recalculateCurvePosition);
    // Left-multiplies the change onto the screw transform and sets the screw's curve position, or refuses.
    void transform(const vek::Matrix<double>& change, double curvePosition);

    // One step of the transition table (requesting None resets).
    void setTransformingType(TransformingType type);
    TransformingType getTransformingType() const { return m_transformingType; }

    void startTransforming();
    void stopTransforming();
    bool isTransformed() const;
    QString getActionName() const;

private:
    std::shared_ptr<Model::Dom::Screw> screw() const;
    std::shared_ptr<Model::Dom::PanoramicCurve> curve() const;
    double curvePositionOf(const vek::Point<double, 3>& point) const;

    std::weak_ptr<Model::Dom::Screw> m_screw;
    std::weak_ptr<Model::Dom::PanoramicCurve> m_curve;
    int m_transformingDepth = 0;
    TransformingType m_transformingType = None;
    vek::Matrix<double> m_startTransform;
    double m_startCurvePosition = 0.0;
    bool m_upperJaw = false;
};

} // namespace ImplantHandles

/*
 * Moves one screw relative to the panoramic curve. The public operations turn a rotation, a step
 * along the curve or a step along an axis into one change matrix plus a curve position, and hand
 * both to transform, which alone decides whether the screw takes them. A gesture runs from
 * startTransforming, which stores the starting placement, through any number of such steps to
 * stopTransforming, which compares the screw with that start and makes one undo action or puts the
 * screw back. The transforming type gathered on the way supplies the action's name.
 */
#include "ImplantHandles/ClinicalManipulator.h"

#include "Actions/SetTransformAction.h"
#include "Core/Memory.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/Screw.h"
#include "vek/math3d/GetNormalized.h"

#include <QObject>

#include <array>
#include <cmath>
#include <stdexcept>

// This class's messages carry its name and one blank, without the colon of the other classes.
#define MANIPULATOR_LOG(level, ...)                                                                                    \
    do {                                                                                                               \
        if (::Logger::isEnabled(level)) {                                                                              \
            ::Logger::LineStream line_;                                                                                \
            line_ << "ClinicalManipulator " << __VA_ARGS__;                                                            \
            ::Logger::write(level, line_.text(), __FILE__, __LINE__, __func__);                                        \
        }                                                                                                              \
    } while (false)

// Logs before the process ends, so the reason reaches the log. getAxis and getOrigin end in this
// macro without returning a value, so control must not come back from it.
#define MANIPULATOR_FATAL_ABORT(...)                                                                                   \
    do {                                                                                                               \
        MANIPULATOR_LOG(::Logger::FatalLevel, __VA_ARGS__);                                                            \
        ::Logger::abortProcess();                                                                                      \
    } while (false)

namespace ImplantHandles {

namespace {

using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;
using Matrix = vek::Matrix<double>;

constexpr double kPi = 3.14159265358979323846;
// How far the platform may lie from the curve point at its position before a move is refused.
constexpr double kMaximalDistanceFromCurve = 100.0;
// How far a placement may move the screw's points and still be the same one (mm): far below a voxel (0.3 mm), far
// above the rounding that a step of nothing leaves in a transform at the jaw's scale (about 1e-14 mm).
constexpr double kSamePlacementTolerance = 1e-6;

// Indexed by the numeric value of AxisType, so the order here has to follow the enumeration: 3 is
// AxisBuccal and gives "buccal".
const std::array<QString, 17> axis_type_names = {
    QStringLiteral("view"),
    QStringLiteral("mesio_distal_positive"),
    QStringLiteral("mesio_distal_negative"),
    QStringLiteral("buccal"),
    QStringLiteral("lingual"),
    QStringLiteral("occlusal"),
    QStringLiteral("apical"),
    QStringLiteral("implant_mesio_distal_positive"),
    QStringLiteral("implant_mesio_distal_negative"),
    QStringLiteral("implant_buccal"),
    QStringLiteral("implant_lingual"),
    QStringLiteral("implant_platform__implant_z_negative"),
    QStringLiteral("implant_apical__implant_z_positive"),
    QStringLiteral("implant_x_positive"),
    QStringLiteral("implant_x_negative"),
    QStringLiteral("implant_y_positive"),
    QStringLiteral("implant_y_negative"),
};
// getAxisTypeName returns a reference, so the empty text needs an object that outlives the call.
const QString invalid_axis_type_name;

// Row: current type, column: requested type.
const ClinicalManipulator::TransformingType transforming_type_transitions[4][4] = {
    {ClinicalManipulator::None, ClinicalManipulator::Rotate, ClinicalManipulator::Translate,
     ClinicalManipulator::Transform},
    {ClinicalManipulator::None, ClinicalManipulator::Rotate, ClinicalManipulator::Transform,
     ClinicalManipulator::Transform},
    {ClinicalManipulator::None, ClinicalManipulator::Transform, ClinicalManipulator::Translate,
     ClinicalManipulator::Transform},
    {ClinicalManipulator::None, ClinicalManipulator::Transform, ClinicalManipulator::Transform,
     ClinicalManipulator::Transform},
};

// Looks at all 16 elements of the 4x4 matrix; a single infinity or value that is not a number is
// enough to fail.
bool isFinite(const Matrix& matrix)
{
    const double* values = matrix.GetAsPtr();
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

// The point at an arc length, clamped into the curve.
Point pointAt(const vek::PolylineCurveLength<double>& curve, double position)
{
    const auto& parameterization = curve.GetParameterization();
    // The index consists of a segment and a position within it. Clamping makes an arc length past
    // either end give the end point instead of reading outside the polyline.
    const vek::PolylineIndex index = parameterization.GetIndexRange().Clamp(parameterization.ToIndex(position));
    const vek::PolylineData<double, 3>& data = *curve.GetPolyline().GetData();
    const auto segment = static_cast<std::size_t>(index.GetSegment());
    const Point a = data.GetPoint(segment);
    const Point b = data.GetPoint(segment + 1);
    // Kept within 0 to 1 so that the result never leaves the segment: 0.25 between (0, 0, 0) and
    // (4, 0, 0) gives (1, 0, 0).
    const double fraction = std::min(1.0, std::max(0.0, index.GetPosition()));
    return a + fraction * (b - a);
}

// The cumulative lengths grow along the curve, so the last one is the largest arc length a screw
// may be given.
double totalLength(const vek::PolylineCurveLength<double>& curve)
{
    return curve.GetParameterization().GetCumulativeLengths().back();
}

// Whether two transforms of a screw of this length put its platform, its apex and the ends of unit vectors across
// its axis within the tolerance of each other; the points across the axis catch a turn about the axis itself.
bool samePlacement(const Matrix& a, const Matrix& b, double length)
{
    // In the screw's own coordinates the platform is the origin and the apex lies at the length
    // along Z. A turn of 0.001 rad about Z leaves both in place but moves (1, 0, 0) by about
    // 0.001, well over the tolerance.
    const Point points[] = {Point(0, 0, 0), Point(0, 0, length), Point(1, 0, 0), Point(0, 1, 0)};
    for (const Point& point : points) {
        // Written as a negated "within" so that a distance that is not a number counts as a
        // different placement.
        if (!(vek::GetLength(a * point - b * point) <= kSamePlacementTolerance))
            return false;
    }
    return true;
}

} // namespace

// Takes the first visible curve in index order; further visible ones are not looked at. A first
// visible curve without a polyline gives null, even if a later one has a polyline.
std::unique_ptr<ClinicalManipulator> ClinicalManipulator::create(std::shared_ptr<Model::Dom::Screw> screw)
{
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    std::shared_ptr<Model::Dom::PanoramicCurve> curve;
    for (const std::shared_ptr<Model::Item>& item : document->getIndex()) {
        // Compares the exact class, so an item of a derived class is passed over, and the static
        // cast below has the type it needs.
        if (item->metaObject() != &Model::Dom::PanoramicCurve::staticMetaObject)
            continue;
        auto candidate = std::static_pointer_cast<Model::Dom::PanoramicCurve>(item);
        if (candidate->isVisible()) {
            curve = std::move(candidate);
            break;
        }
    }
    if (!curve || !curve->getCurve())
        return nullptr;
    // A planning without a jaw type is taken as a lower jaw, the frame the curve itself describes.
    const std::shared_ptr<Model::Dom::Planning> planning = document->getPlanning();
    const bool upperJaw = planning && planning->getJawType() == vantorel::JawType::Maxilla;
    // The manipulator keeps weak references to both items, so it does not hold a deleted screw or
    // curve alive.
    return std::make_unique<ClinicalManipulator>(std::move(screw), curve, upperJaw);
}

ClinicalManipulator::ClinicalManipulator(std::shared_ptr<Model::Dom::Screw> screw,
                                         std::weak_ptr<Model::Dom::PanoramicCurve> curve, bool upperJaw)
    : m_screw(screw), m_curve(std::move(curve)), m_upperJaw(upperJaw)
{
    double position = screw->getPositionOnCurve();
    // A negative value stands for no position yet. 0 is the start of the curve and is kept.
    if (position < 0.0)
        position = curvePositionOf(screw->getPlatformPoint());
    screw->setPositionOnCurve(position);
}

const QString& ClinicalManipulator::getAxisTypeName(AxisType axis)
{
    const int value = static_cast<int>(axis);
    if (value < 0 || value >= static_cast<int>(axis_type_names.size()))
        return invalid_axis_type_name;
    return axis_type_names[static_cast<std::size_t>(value)];
}

// Every direction comes back with length 1 and is worked out anew from the screw's present
// placement, so an axis fetched before a move can be out of date after it.
vek::Vector<double, 3> ClinicalManipulator::getAxis(AxisType axis) const
{
    switch (axis) {
    case AxisMesioDistalPositive:
    case AxisBuccal:
    case AxisOcclusal: {
        // The frame is taken at the screw's recorded curve position, not at the curve point
        // nearest to its platform now.
        const Matrix frame = calculateOnCurveTransform(screw()->getPositionOnCurve());
        const Vector direction = axis == AxisMesioDistalPositive ? Vector(1, 0, 0)
                                 : axis == AxisBuccal            ? Vector(0, 1, 0)
                                                                 : Vector(0, 0, 1);
        return vek::GetNormalized(frame * direction);
    }
    case AxisImplantApicalImplantZPositive:
        return vek::GetNormalized(screw()->getTransform() * Vector(0, 0, 1));
    case AxisImplantXPositive:
        return vek::GetNormalized(screw()->getTransform() * Vector(1, 0, 0));
    case AxisImplantYPositive:
        return vek::GetNormalized(screw()->getTransform() * Vector(0, 1, 0));
    case AxisMesioDistalNegative:
    case AxisLingual:
    case AxisApical:
    case AxisImplantMesioDistalNegative:
    case AxisImplantLingual:
    case AxisImplantXNegative:
    case AxisImplantYNegative:
        // Relies on each of these values directly following its opposite in the enumeration:
        // AxisLingual (4) becomes the reverse of AxisBuccal (3). Reordering the enumeration would
        // break this.
        return -getAxis(static_cast<AxisType>(axis - 1));
    // Here the negative direction comes first (11 before 12), so subtracting one would not reach
    // its opposite.
    case AxisImplantPlatformImplantZNegative:
        return -getAxis(AxisImplantApicalImplantZPositive);
    case AxisImplantMesioDistalPositive: {
        const Vector z = getAxis(AxisImplantPlatformImplantZNegative);
        const Vector b = getAxis(AxisBuccal);
        const Vector m = getAxis(AxisMesioDistalPositive);
        // A cross product shrinks toward zero as its two directions become parallel, so the curve
        // direction less aligned with the implant axis is used. With b·z = 0.1 and m·z = 0.6 that
        // is b.
        if (std::abs(vek::Dot(b, z)) <= std::abs(vek::Dot(m, z)))
            return vek::GetNormalized(vek::Cross(z, b));
        // For a z of length 1 this equals m less its part along z, so the result is perpendicular
        // to the implant axis.
        return vek::GetNormalized(vek::Cross(z, vek::Cross(m, z)));
    }
    case AxisImplantBuccal: {
        const Vector z = getAxis(AxisImplantPlatformImplantZNegative);
        const Vector b = getAxis(AxisBuccal);
        const Vector m = getAxis(AxisMesioDistalPositive);
        if (std::abs(vek::Dot(m, z)) <= std::abs(vek::Dot(b, z)))
            return vek::GetNormalized(vek::Cross(z, m));
        return -vek::GetNormalized(vek::Cross(z, vek::Cross(z, b)));
    }
    // The view axis has a name in the table but no direction here, so asking for it is fatal.
    case AxisView:
        break;
    }
    MANIPULATOR_FATAL_ABORT("Aquiring unknown axis type: " << static_cast<int>(axis));
}

vek::Point<double, 3> ClinicalManipulator::getOrigin(OriginType origin) const
{
    const auto screw = this->screw();
    switch (origin) {
    case Platform:
        return screw->getPlatformPoint();
    case Apical:
        return screw->getApicalPoint();
    case Middle: {
        const Point platform = screw->getPlatformPoint();
        const Point apical = screw->getApicalPoint();
        return Point((platform[0] + apical[0]) / 2, (platform[1] + apical[1]) / 2, (platform[2] + apical[2]) / 2);
    }
    }
    MANIPULATOR_FATAL_ABORT("Aquiring unknown origin type: " << static_cast<int>(origin));
}

vek::Point<double, 3> ClinicalManipulator::getScrewOrigin() const
{
    return screw()->getPlatformPoint();
}

vek::Matrix<double> ClinicalManipulator::calculateOnCurveTransform(double curvePosition) const
{
    const auto curve = this->curve();
    const auto polyline = curve->getCurve();
    if (!polyline)
        MANIPULATOR_FATAL_ABORT("the panoramic curve has no polyline");
    // The origin is clamped to the ends of the curve, while the normal below is asked for at the
    // position as given.
    const Point origin = pointAt(*polyline, curvePosition);
    const Vector up = curve->getUpDirection();
    const Vector occlusal = m_upperJaw ? -up : up;
    const Vector normal = vek::GetNormalized(curve->getNormal(curvePosition));
    // Crossed with up and not with occlusal, which would turn this direction round in the upper
    // jaw. Up (0, 0, 1) and normal (0, -1, 0) give (1, 0, 0).
    const Vector along = vek::GetNormalized(vek::Cross(up, normal));
    return Matrix(origin, along, normal, occlusal);
}

void ClinicalManipulator::rotate(const vek::Point<double, 3>& centre, const vek::Vector<double, 3>& axis,
                                 double angleDegrees)
{
    // Set before the move is tried, so a refused rotation still counts toward the type of the
    // gesture.
    setTransformingType(Rotate);
    const Vector toCentre = centre - Point(0, 0, 0);
    // Read from right to left: the centre goes to the origin, the turn is made in radians, and the
    // centre goes back. With centre (10, 0, 0) and 180 degrees about Z, (11, 0, 0) becomes (1, 0,
    // 0), (-1, 0, 0) and then (9, 0, 0).
    const Matrix change =
        Matrix::Translate(toCentre) * Matrix::Rotate(axis, angleDegrees * kPi / 180.0) * Matrix::Translate(-toCentre);
    // A turn about a centre away from the platform moves the platform too, so its curve position
    // is worked out again.
    transform(change, curvePositionOf(change * screw()->getPlatformPoint()));
}

void ClinicalManipulator::translate(AxisType axis, double distance)
{
    setTransformingType(Translate);
    switch (axis) {
    // Mesio-distal steps follow the bend of the curve and turn the screw with it; the other
    // supported axes give a straight shift.
    case AxisMesioDistalPositive:
        translateAlongCurve(distance);
        return;
    case AxisMesioDistalNegative:
        translateAlongCurve(-distance);
        return;
    case AxisBuccal:
    case AxisLingual:
    case AxisOcclusal:
    case AxisApical:
        // These directions lead away from the curve and not along it, so the recorded curve
        // position is kept.
        translateAlongAxis(getAxis(axis), distance, false);
        return;
    case AxisImplantPlatformImplantZNegative:
    case AxisImplantApicalImplantZPositive:
        // A tilted implant axis also has a part along the curve, so the position has to be worked
        // out again from the moved platform.
        translateAlongAxis(getAxis(axis), distance, true);
        return;
    default:
        break;
    }
    MANIPULATOR_FATAL_ABORT("Trying to translate along unsupported/unknown axis type: " << static_cast<int>(axis));
}

// Like translateAlongAxis and transform, this sets no transforming type; translate does that
// before calling it. A gesture made of direct calls alone ends without an action name.
void ClinicalManipulator::translateAlongCurve(double distance)
{
    const double position = screw()->getPositionOnCurve();
    const Matrix from = calculateOnCurveTransform(position);
    const Matrix to = calculateOnCurveTransform(position + distance);
    Matrix change;
    try {
        // Takes the screw out of the old frame and into the new one, so its offset and tilt
        // relative to the curve stay the same: from 20 with a distance of 5, what held at 20 then
        // holds at 25. The lower jaw's frame is left-handed, but both frames share that, so the
        // product is no mirror image.
        change = to * from.GetInverse();
    } catch (const std::domain_error&) {
        // A degenerate frame (the curve running along its up direction) moves nothing.
        return;
    }
    // The position comes from where the platform lands, which need not be position + distance for
    // a platform beside a bend or a step past the end.
    transform(change, curvePositionOf(change * screw()->getPlatformPoint()));
}

void ClinicalManipulator::translateAlongAxis(const vek::Vector<double, 3>& direction, double distance,
                                             bool recalculateCurvePosition)
{
    // The direction is not normalized here, so distance is a true length only for a direction of
    // length 1, such as getAxis returns.
    const Matrix change = Matrix::Translate(distance * direction);
    const double position = recalculateCurvePosition ? curvePositionOf(change * screw()->getPlatformPoint())
                                                     : screw()->getPositionOnCurve();
    transform(change, position);
}

// All checks come before the one write at the end, so a refused change leaves both the transform
// and the curve position as they were.
void ClinicalManipulator::transform(const vek::Matrix<double>& change, double curvePosition)
{
    const auto screw = this->screw();
    const auto polyline = curve()->getCurve();
    if (!polyline)
        return;
    const Point moved = change * screw->getPlatformPoint();
    // The caller's position may be the old one kept on purpose, so the moved platform is also
    // tested on its own; a negative result means that it has no place on the curve.
    const double movedPosition = Model::Dom::Screw::calculatePositionOnCurve(*polyline, moved);
    // A value that is not a number passes every comparison below, so it is refused first.
    if (!isFinite(change) || !std::isfinite(curvePosition) || !std::isfinite(movedPosition))
        return;
    if (curvePosition < 0.0 || movedPosition < 0.0 || curvePosition > totalLength(*polyline))
        return;
    // Measured from the curve point at the caller's position: a platform 30 mm away passes, one
    // 120 mm away is refused.
    if (vek::GetLength(moved - pointAt(*polyline, curvePosition)) > kMaximalDistanceFromCurve)
        return;
    const Matrix old = screw->getTransform();
    // The change stands on the left because it is expressed in the document's coordinates, not in
    // the screw's own.
    const Matrix changed = change * old;
    // A step that moves nothing (a drag of no length, a turn by 0, B * A^-1 with B = A) would only write rounding
    // noise, which a gesture would then record as a move.
    if (samePlacement(changed, old, screw->getTotalLength()))
        return;
    screw->setTransform(changed, curvePosition);
}

// The table merges the steps of a gesture: Rotate after None gives Rotate, a Translate after that
// gives Transform, and further steps keep Transform. The range check protects the table lookup.
void ClinicalManipulator::setTransformingType(TransformingType type)
{
    const int current = static_cast<int>(m_transformingType);
    const int requested = static_cast<int>(type);
    if (current < 0 || current > 3 || requested < 0 || requested > 3)
        MANIPULATOR_FATAL_ABORT("Unexpected transforming type: " << requested);
    m_transformingType = transforming_type_transitions[current][requested];
}

// Calls may nest. Only the one that finds depth 0 stores the start, so an inner pair cannot
// replace the outer gesture's starting point.
void ClinicalManipulator::startTransforming()
{
    if (m_transformingDepth++ == 0) {
        const auto screw = this->screw();
        m_startTransform = screw->getTransform();
        m_startCurvePosition = screw->getPositionOnCurve();
    }
}

void ClinicalManipulator::stopTransforming()
{
    if (m_transformingDepth < 1)
        MANIPULATOR_FATAL_ABORT("stopTransforming was called without preceding startTransforming");
    // Only the outermost stop settles the gesture; an inner one leaves the screw where it is.
    if (m_transformingDepth == 1 && !isTransformed()) {
        // Back within rounding of the start: exactly there again, so that no noise is left to save or record.
        const auto screw = this->screw();
        screw->setTransform(m_startTransform, m_startCurvePosition);
    } else if (m_transformingDepth == 1) {
        const auto screw = this->screw();
        if (Actions::SetTransformAction::isSupported(screw)) {
            // The screw is already in its final placement, so the action gets the stored start and
            // the present state as its two ends.
            Actions::SetTransformAction action(screw, m_startTransform, screw->getTransform(), m_startCurvePosition,
                                               screw->getPositionOnCurve(), true);
            action.setText(getActionName());
            // Not recorded (the document is being saved): the screw goes back as when the action is not supported.
            if (!action.addToUndoStack())
                screw->setTransform(m_startTransform, m_startCurvePosition);
        } else {
            // A move that cannot be undone is not left in place.
            screw->setTransform(m_startTransform, m_startCurvePosition);
        }
    }
    // Lowered only now, because isTransformed answers false at depth 0. The type is reset last,
    // since getActionName reads it for the action's text.
    --m_transformingDepth;
    setTransformingType(None);
}

// Compares with the start instead of counting steps: 5 mm out and 5 mm back is not a
// transformation. Without an open gesture there is no start to compare with, so the answer is
// false.
bool ClinicalManipulator::isTransformed() const
{
    if (m_transformingDepth < 1)
        return false;
    const auto screw = this->screw();
    return !samePlacement(screw->getTransform(), m_startTransform, screw->getTotalLength());
}

// With type None the name is empty and a warning is logged. This is not fatal, so the gesture can
// still be recorded.
QString ClinicalManipulator::getActionName() const
{
    switch (m_transformingType) {
    case Rotate:
        return QObject::tr("rotate \"%1\"").arg(screw()->getName());
    case Translate:
        return QObject::tr("translate \"%1\"").arg(screw()->getName());
    case Transform:
        return QObject::tr("transform \"%1\"").arg(screw()->getName());
    default:
        break;
    }
    MANIPULATOR_LOG(::Logger::WarnLevel, "Unexpected transforming type: " << static_cast<int>(m_transformingType));
    return QString();
}

// The returned pointer keeps the screw alive for as long as the caller holds it, which the member
// alone does not.
std::shared_ptr<Model::Dom::Screw> ClinicalManipulator::screw() const
{
    return Core::getShared(m_screw);
}

std::shared_ptr<Model::Dom::PanoramicCurve> ClinicalManipulator::curve() const
{
    return Core::getShared(m_curve);
}

// The result can be negative for a point without a place on the curve; transform refuses such a
// position.
double ClinicalManipulator::curvePositionOf(const vek::Point<double, 3>& point) const
{
    return Model::Dom::Screw::calculatePositionOnCurve(curve(), point);
}

} // namespace ImplantHandles

/*
 * Turns a click or a drag into a rotation about the handle's normal through a chosen point of the
 * screw. Both ways end in transform(double), which hands the manipulator an angle in degrees; a
 * drag first has its angle measured in the rotation plane. The normal comes from the item
 * transform, so updateTransform must have placed the handle before.
 */
#include "ImplantHandles/RotationHandle.h"

#include "ImplantHandles/internal/HandleIcons.h"
#include "Logger/Log.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/Plane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ImplantHandles {

namespace {

using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;

constexpr double kPi = 3.14159265358979323846;
// A projected drag point this close to the rotation centre has no direction.
constexpr double kCentreTolerance = 1e-9;

bool isRedAxis(ClinicalManipulator::AxisType axis)
{
    return axis == ClinicalManipulator::AxisMesioDistalPositive || axis == ClinicalManipulator::AxisMesioDistalNegative;
}

void checkAxis(const HandlePosition& position)
{
    // The range test relies on the enumerators from AxisMesioDistalPositive to AxisApical staying
    // contiguous and in order.
    if (position.secondaryAxis < ClinicalManipulator::AxisMesioDistalPositive ||
        position.secondaryAxis > ClinicalManipulator::AxisApical)
        LOGGER_FATAL_ABORT("RotationHandle", "specified axis type for rotation handle is not supported!");
}

const ViewPanes::Overlay::ToolOverlayIcons& iconsFor(const HandlePosition& position)
{
    // Called while the base class arguments are evaluated, so an unsupported axis aborts before
    // the Handle is built.
    checkAxis(position);
    return isRedAxis(position.secondaryAxis) ? Internal::rotationRedIcons() : Internal::rotationBlueIcons();
}

QString colorFor(const HandlePosition& position)
{
    return isRedAxis(position.secondaryAxis) ? QStringLiteral("Red") : QStringLiteral("Blue");
}

} // namespace

RotationHandle::RotationHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
                               ClinicalManipulator::OriginType rotationOrigin)
    : Handle(std::move(manipulator), position, iconsFor(position), QStringLiteral("Rotation"),
             ClinicalManipulator::getAxisTypeName(position.secondaryAxis), colorFor(position)),
      m_rotationOrigin(rotationOrigin)
{
}

RotationHandle::RotationHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
                               ClinicalManipulator::OriginType rotationOrigin,
                               const ViewPanes::Overlay::ToolOverlayIcons& icons)
    : Handle(std::move(manipulator), position, icons, QString(), QString(), QString()), m_rotationOrigin(rotationOrigin)
{
}

RotationHandle::~RotationHandle() = default;

double RotationHandle::getDefaultDelta() const
{
    return 1.0;
}

void RotationHandle::transform(double angle)
{
    const auto manipulator = getManipulator();
    manipulator->rotate(manipulator->getOrigin(m_rotationOrigin), getNormal(), angle);
}

void RotationHandle::transform(const vek::Point<double, 3>& from, const vek::Point<double, 3>& to)
{
    const Point centre = getManipulator()->getOrigin(m_rotationOrigin);
    const Vector rawNormal = getNormal();
    // Written as a negated comparison so that a NaN length is refused as well as a zero one.
    if (!(vek::GetSquaredLength(rawNormal) >= std::numeric_limits<double>::min()))
        return;
    const vek::Plane<double> plane(rawNormal, centre);
    const Vector normal = plane.GetNormal();
    const Vector view = getViewDirection();
    const double facing = vek::Dot(normal, view);
    // The plane seen edge-on.
    if (!(std::abs(facing) >= std::numeric_limits<double>::min()))
        return;
    const auto project = [&](const Point& p) {
        // Moves p along the view until it meets the plane. With normal (0, 0, 1), centre (0, 0, 0)
        // and view (0, 0.6, 0.8), the point (1, 0, 2) gives t = -2 / 0.8 = -2.5 and lands on (1,
        // -1.5, 0).
        const double t = -(vek::Dot(normal, p - Point(0, 0, 0)) - plane.GetD()) / facing;
        return p + t * view;
    };
    const Vector fromCentre = project(from) - centre;
    const Vector toCentre = project(to) - centre;
    if (!(vek::GetLength(fromCentre) > kCentreTolerance) || !(vek::GetLength(toCentre) > kCentreTolerance))
        return;
    const Vector u = vek::GetNormalized(fromCentre);
    const Vector w = vek::GetNormalized(toCentre);
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // hence the clamp.
    double angle = std::acos(std::clamp(vek::Dot(u, w), -1.0, 1.0)) * 180.0 / kPi;
    if (!std::isfinite(angle))
        return;
    // acos gives no sign. With normal (0, 0, 1), going from (1, 0, 0) to (0, 1, 0) is +90 and the
    // way back is -90; exactly opposite directions have a zero cross product and give -180.
    if (!(vek::Dot(vek::Cross(u, w), normal) > 0.0))
        angle = -angle;
    transform(angle);
}

} // namespace ImplantHandles

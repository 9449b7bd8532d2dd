/*
 * Moves a screw along one axis by a signed distance or by the projection of a drag. The handle's
 * primary axis decides everything: it picks a colour, which picks the icon set and the colour name
 * handed to the base class, and it is the axis passed on to the manipulator. Both transform()
 * overloads end in the manipulator's translate(), so the handle keeps no position of its own.
 */
#include "ImplantHandles/TranslationHandle.h"

#include "ImplantHandles/internal/HandleIcons.h"
#include "Logger/Log.h"

namespace ImplantHandles {

namespace {

enum class AxisColour
{
    Red,
    Green,
    Blue
};

AxisColour colourOf(ClinicalManipulator::AxisType axis)
{
    switch (axis) {
    case ClinicalManipulator::AxisMesioDistalPositive:
    case ClinicalManipulator::AxisMesioDistalNegative:
        return AxisColour::Blue;
    case ClinicalManipulator::AxisBuccal:
    case ClinicalManipulator::AxisLingual:
    case ClinicalManipulator::AxisOcclusal:
    case ClinicalManipulator::AxisApical:
        return AxisColour::Red;
    case ClinicalManipulator::AxisImplantPlatformImplantZNegative:
    case ClinicalManipulator::AxisImplantApicalImplantZPositive:
        return AxisColour::Green;
    default:
        break;
    }
    // Reached from the constructor's initialiser list too, so a handle with an unsupported axis
    // aborts while it is being built.
    LOGGER_FATAL_ABORT("TranslationHandle", "specified axis type for translation handle is not supported!");
}

const ViewPanes::Overlay::ToolOverlayIcons& iconsFor(const HandlePosition& position)
{
    switch (colourOf(position.primaryAxis)) {
    case AxisColour::Red:
        return Internal::translationRedIcons();
    case AxisColour::Green:
        return Internal::translationGreenIcons();
    case AxisColour::Blue:
        break;
    }
    return Internal::translationBlueIcons();
}

QString colorFor(const HandlePosition& position)
{
    switch (colourOf(position.primaryAxis)) {
    case AxisColour::Red:
        return QStringLiteral("Red");
    case AxisColour::Green:
        return QStringLiteral("Green");
    case AxisColour::Blue:
        break;
    }
    return QStringLiteral("Blue");
}

} // namespace

TranslationHandle::TranslationHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position)
    : Handle(std::move(manipulator), position, iconsFor(position), QStringLiteral("Translation"),
             ClinicalManipulator::getAxisTypeName(position.primaryAxis), colorFor(position))
{
}

TranslationHandle::~TranslationHandle() = default;

double TranslationHandle::getDefaultDelta() const
{
    // Passed in the unit of transform(double), so a default step is 0.2 mm.
    return 0.2;
}

void TranslationHandle::transform(double distance)
{
    getManipulator()->translate(getPosition().primaryAxis, distance);
}

void TranslationHandle::transform(const vek::Point<double, 3>& from, const vek::Point<double, 3>& to)
{
    // The axis has unit length, so the dot product is a signed distance: a drag of (3, 4, 0) along
    // the axis (1, 0, 0) gives 3, the reverse drag -3, a perpendicular one 0.
    transform(vek::Dot(to - from, getManipulator()->getAxis(getPosition().primaryAxis)));
}

} // namespace ImplantHandles

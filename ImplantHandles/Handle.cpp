/*
 * Places a handle's icon in the model, turns mouse drags into calls of the derived class's
 * transform, and brackets a gesture with the manipulator's startTransforming and stopTransforming.
 * updateTransform has to run first: the axis getters read the item transform it sets, while drag
 * and getViewDirection read the view provider it stores.
 */
#include "ImplantHandles/Handle.h"

#include "ImplantHandles/ClinicalManipulator.h"
#include "ImplantHandles/internal/ViewDirection.h"
#include "vek/math3d/GetNormalized.h"

namespace ImplantHandles {

namespace {

using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;
using Matrix = vek::Matrix<double>;

// Millimetres per icon unit.
constexpr double kIconScale = 0.15;

} // namespace

Handle::Handle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
               const ViewPanes::Overlay::ToolOverlayIcons& icons, const QString& toolType, const QString& axisType,
               const QString& colorName)
    : ToolOverlayItem(icons), m_manipulator(std::move(manipulator)), m_position(position), m_toolType(toolType),
      m_axisType(axisType), m_colorName(colorName)
{
}

Handle::~Handle() = default;

void Handle::setSelected(bool selected)
{
    // A repeated call must not start or stop the manipulator's gesture a second time.
    if (selected == isSelected())
        return;
    ToolOverlayItem::setSelected(selected);
    if (selected) {
        m_manipulator->startTransforming();
        return;
    }
    // Nothing moved: the user clicked, or came back to the start.
    if (!m_manipulator->isTransformed())
        transform(getDefaultDelta());
    m_manipulator->stopTransforming();
}

vek::Vector<double, 3> Handle::getPrimaryAxis() const
{
    // Normalising takes out the icon scale that updateTransform put into the item transform.
    return vek::GetNormalized(getTransform() * Vector(0, 1, 0));
}

vek::Vector<double, 3> Handle::getSecondaryAxis() const
{
    return vek::GetNormalized(getTransform() * Vector(1, 0, 0));
}

vek::Vector<double, 3> Handle::getNormal() const
{
    return vek::GetNormalized(getTransform() * Vector(0, 0, 1));
}

vek::Vector<double, 3> Handle::getOrthogonalAxisOnView(const vek::Vector<double, 3>& v) const
{
    // The part of v along d is removed and the cross product turns the rest by 90 degrees: d = (0,
    // 0, 1) and v = (1, 0, 1) leave (1, 0, 0) and give (0, 1, 0). A v parallel to d leaves a zero
    // vector.
    const Vector d = getViewDirection();
    return vek::GetNormalized(vek::Cross(d, v - vek::Dot(v, d) * d));
}

void Handle::updateTransform(ViewPanes::Overlay::TransformProvider provider)
{
    setViewTransformProvider(std::move(provider));
    // Primary is settled first, because a secondary of AxisView is derived from it.
    const Vector primary = m_position.primaryAxis == ClinicalManipulator::AxisView
                               ? getOrthogonalAxisOnView(m_manipulator->getAxis(m_position.secondaryAxis))
                               : m_manipulator->getAxis(m_position.primaryAxis);
    const Vector secondary = m_position.secondaryAxis == ClinicalManipulator::AxisView
                                 ? getOrthogonalAxisOnView(primary)
                                 : m_manipulator->getAxis(m_position.secondaryAxis);
    const Vector normal = vek::Cross(secondary, primary);
    const Point origin = m_manipulator->getOrigin(m_position.origin) + m_position.primaryOffset * primary +
                         m_position.secondaryOffset * secondary;
    // The scale acts before the axes, so an icon point at x = 10 lies 1.5 mm along secondary,
    // while the offsets in origin stay in millimetres.
    setTransform(Matrix(origin, secondary, primary, normal) * Matrix::Scale(kIconScale));
}

void Handle::drag(const QPoint& from, const QPoint& to)
{
    const ViewPanes::Overlay::TransformProvider provider = getViewTransformProvider();
    transform(Internal::viewToModel(provider, from), Internal::viewToModel(provider, to));
}

void Handle::click()
{
    m_manipulator->startTransforming();
    transform(getDefaultDelta());
    m_manipulator->stopTransforming();
}

vek::Vector<double, 3> Handle::getViewDirection() const
{
    return Internal::viewDirection(getViewTransformProvider());
}

} // namespace ImplantHandles

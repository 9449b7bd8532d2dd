#pragma once

#include "ImplantHandles/HandlePosition.h"
#include "ImplantHandlesExport.h"

#include "ViewPanes/Overlay/ToolOverlayItem.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <QPoint>
#include <QString>

#include <memory>

namespace ImplantHandles {

class ClinicalManipulator;

// An icon drawn over a view next to the selected screw that rotates or translates it when dragged or clicked.
// updateTransform places the icon from the manipulator's axes and the view: its y axis along the primary
// direction, its x axis along the secondary one, at a scale of 0.15 mm per icon unit. A drag between two view
// positions becomes a rotation angle or a translation distance; selecting the handle starts the manipulator's
// gesture and deselecting it ends the gesture (after one default step when nothing moved, so that a click
// moves the screw by one step).
// Threads: GUI thread only.
class IMPLANTHANDLES_EXPORT Handle : public ViewPanes::Overlay::ToolOverlayItem
{
    Q_OBJECT
    Q_PROPERTY(QString tool_type READ getToolType CONSTANT)
    Q_PROPERTY(QString axis_type READ getAxisType CONSTANT)
    Q_PROPERTY(QString color_name READ getColorName CONSTANT)

public:
    Handle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
           const ViewPanes::Overlay::ToolOverlayIcons& icons, const QString& toolType, const QString& axisType,
           const QString& colorName);
    ~Handle() override;

    void setSelected(bool selected) override;

    // The step of a click: degrees or millimetres.
    virtual double getDefaultDelta() const = 0;
    virtual void transform(double delta) = 0;
    // A drag between two model points.
    virtual void transform(const vek::Point<double, 3>& from, const vek::Point<double, 3>& to) = 0;

    const HandlePosition& getPosition() const { return m_position; }
    std::shared_ptr<ClinicalManipulator> getManipulator() const { return m_manipulator; }

    // The item transform applied to the icon's y, x and z directions, normalised.
    vek::Vector<double, 3> getPrimaryAxis() const;
    vek::Vector<double, 3> getSecondaryAxis() const;
    vek::Vector<double, 3> getNormal() const;

    // A unit vector in the screen plane perpendicular to the projection of v onto it.
    vek::Vector<double, 3> getOrthogonalAxisOnView(const vek::Vector<double, 3>& v) const;

    void updateTransform(ViewPanes::Overlay::TransformProvider provider);
    // View positions in pixels.
    void drag(const QPoint& from, const QPoint& to);

    // One default step as one undoable action.
    Q_INVOKABLE void click();

    const QString& getToolType() const { return m_toolType; }
    const QString& getAxisType() const { return m_axisType; }
    const QString& getColorName() const { return m_colorName; }

protected:
    // The world direction along the screen's depth axis of the current view.
    vek::Vector<double, 3> getViewDirection() const;

private:
    std::shared_ptr<ClinicalManipulator> m_manipulator;
    HandlePosition m_position;
    QString m_toolType;
    QString m_axisType;
    QString m_colorName;
};

} // namespace ImplantHandles

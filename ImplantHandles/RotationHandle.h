#pragma once

#include "ImplantHandles/Handle.h"

namespace ImplantHandles {

// Turns the screw about the handle's normal (secondary × primary) through a point of the screw. The icon and
// colour follow the secondary axis: red for the mesio-distal axes, blue for the buccal, lingual, occlusal and
// apical ones; any other secondary axis is a broken precondition (fatal).
class IMPLANTHANDLES_EXPORT RotationHandle : public Handle
{
    Q_OBJECT

public:
    RotationHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
                   ClinicalManipulator::OriginType rotationOrigin);
    // Given icons, no property texts and no check of the axes.
    RotationHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
                   ClinicalManipulator::OriginType rotationOrigin, const ViewPanes::Overlay::ToolOverlayIcons& icons);
    ~RotationHandle() override;

    double getDefaultDelta() const override;
    // Degrees.
    void transform(double angle) override;
    // The angle between the two points seen from the rotation centre, both projected along the view direction
    // onto the rotation plane, signed by the turning sense about the normal. Nothing when the plane is seen
    // edge-on or a point projects onto the centre.
    void transform(const vek::Point<double, 3>& from, const vek::Point<double, 3>& to) override;

private:
    ClinicalManipulator::OriginType m_rotationOrigin;
};

} // namespace ImplantHandles

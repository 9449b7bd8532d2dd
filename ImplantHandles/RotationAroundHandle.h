#pragma once

#include "ImplantHandles/RotationHandle.h"

namespace ImplantHandles {

// A rotation handle about the implant's own axis: its own icons and empty property texts.
class IMPLANTHANDLES_EXPORT RotationAroundHandle : public RotationHandle
{
    Q_OBJECT

public:
    RotationAroundHandle(std::shared_ptr<ClinicalManipulator> manipulator, const HandlePosition& position,
                         ClinicalManipulator::OriginType rotationOrigin);
    ~RotationAroundHandle() override;
};

} // namespace ImplantHandles

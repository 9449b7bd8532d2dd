/*
 * Passes its own icons to the RotationHandle constructor that skips the axis check, so the
 * implant's X axis can serve as secondary axis; turning is inherited unchanged.
 */
#include "ImplantHandles/RotationAroundHandle.h"

#include "ImplantHandles/internal/HandleIcons.h"

namespace ImplantHandles {

RotationAroundHandle::RotationAroundHandle(std::shared_ptr<ClinicalManipulator> manipulator,
                                           const HandlePosition& position,
                                           ClinicalManipulator::OriginType rotationOrigin)
    : RotationHandle(std::move(manipulator), position, rotationOrigin, Internal::rotationAroundIcons())
{
}

RotationAroundHandle::~RotationAroundHandle() = default;

} // namespace ImplantHandles

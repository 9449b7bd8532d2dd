#pragma once

namespace vek {

class RaycastDrawingProgramRunner;

// How a volume is ray cast; the runner picks the program for the concrete mode. Modes are held through shared
// pointers made for their concrete type, so the destructor need not be virtual.
class RaycastMode
{
public:
    virtual void Accept(RaycastDrawingProgramRunner const& i_runner) const = 0;

protected:
    RaycastMode() = default;
    RaycastMode(RaycastMode const&) = default;
    RaycastMode& operator=(RaycastMode const&) = default;
    ~RaycastMode() = default;
};

} // namespace vek

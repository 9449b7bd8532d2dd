#pragma once

#include "VekGfx_openglExport.h"

#include <vek/gfx/DeviceContext.h>

namespace vek {

// The desktop OpenGL back end: a device context whose function table holds the entry points of the system
// OpenGL library; the OpenGL ES slots stay null. Binding and releasing the platform context are left to a
// subclass over the platform's surface.
class VEKGFX_OPENGL_EXPORT DeviceContextOpenGL : public DeviceContext
{
public:
    // Takes the version's major and minor number and ES flag; binds nothing and loads no table yet.
    explicit DeviceContextOpenGL(GLVersion const& i_version);
    ~DeviceContextOpenGL() override;

protected:
    // The same table for every object and version.
    GLFunctions CreateGLFunctions_() const override;
};

} // namespace vek

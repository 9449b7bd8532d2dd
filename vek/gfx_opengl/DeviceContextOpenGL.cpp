// The entry points are taken from the GL library this library links, so their prototypes are needed; this must
// come before the first include of the GL header.
#define GL_GLEXT_PROTOTYPES 1

#include "vek/gfx_opengl/DeviceContextOpenGL.h"

namespace vek {

DeviceContextOpenGL::DeviceContextOpenGL(GLVersion const& i_version)
    : DeviceContext(GLVersion(i_version.GetMajorVersion(), i_version.GetMinorVersion(), i_version.IsGLES()))
{
}

DeviceContextOpenGL::~DeviceContextOpenGL() = default;

GLFunctions DeviceContextOpenGL::CreateGLFunctions_() const
{
    GLFunctions functions;
#define VEK_GL_ENTRY(member, type) functions.member = &::member;
#define VEK_GL_ES_ENTRY(member, entry, type)
#include "vek/gfx/GetGLFunctionAddresses.h"
    return functions;
}

} // namespace vek

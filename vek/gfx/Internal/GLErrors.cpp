/*
 * Reads and logs the pending GL errors one by one until none is left or 32 have been read.
 */
#include "vek/gfx/Internal/GLErrors.h"

#include "vek/gfx/DeviceContext.h"
#include "vek/logging/DefaultLog.h"

namespace vek {

void DrainPendingGLErrors(char const* ip_operation)
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    // glGetError returns and clears a single flag per call, so several pending errors need several
    // calls.
    for (int i = 0; i < 32; ++i) {
        GLenum const error = gl.glGetError();
        if (error == GL_NO_ERROR)
            return;
        DefaultLog::Start(Log::Warning) << ip_operation << ": OpenGL error " << error
                                        << " was pending from earlier code" << std::endl;
    }
}

} // namespace vek

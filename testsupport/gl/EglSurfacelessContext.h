#pragma once

#include <vek/gfx/GLVersion.h>

namespace TestGL {

// A desktop OpenGL core context on EGL's surfaceless platform: no window, no config, no surface, so it has no
// window frame buffer and tests draw into frame-buffer objects. The one EGL set-up of the tests: display,
// context, make current, release. Every failure throws std::runtime_error naming the EGL error.
// Threads: current on one thread at a time, like any GL context.
class EglSurfacelessContext
{
public:
    // Asks for at least this version; Mesa gives its highest core version.
    explicit EglSurfacelessContext(int i_major = 3, int i_minor = 2);
    ~EglSurfacelessContext();

    EglSurfacelessContext(EglSurfacelessContext const&) = delete;
    EglSurfacelessContext& operator=(EglSurfacelessContext const&) = delete;

    void MakeCurrent();
    // Leaves the calling thread without a current context.
    void Release();

    // Makes the context current on the calling thread for the reading and releases it again.
    vek::GLVersion ReadVersion();

    // A GL or EGL entry point, null when there is none.
    static void* GetProcAddress(char const* ip_name);

private:
    void* mp_display = nullptr;
    void* mp_context = nullptr;
};

} // namespace TestGL

/*
 * Creates a desktop OpenGL core context on Mesa's surfaceless EGL platform and binds it to, or
 * frees it from, the calling thread. The constructor takes the EGL steps in the order they depend
 * on each other: display, initialisation, choice of API, context. A failed step ends in
 * ThrowEglError, which turns EGL's error code into an exception.
 */
#include "testsupport/gl/EglSurfacelessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace TestGL {

namespace {

char const* EglErrorName(EGLint i_error)
{
    switch (i_error) {
    case EGL_SUCCESS:
        return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
        return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
        return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
        return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
        return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
        return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
        return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE:
        return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY:
        return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
        return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
        return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE:
        return "EGL_BAD_SURFACE";
    default:
        return "unknown EGL error";
    }
}

// Call it directly after the failed step: eglGetError reports on the thread's latest EGL call and
// resets the code, so another call in between would hide the cause. A mismatch reads "failed with
// 0x3009 (EGL_BAD_MATCH)".
[[noreturn]] void ThrowEglError(char const* ip_step)
{
    EGLint const error = eglGetError();
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(error));
    throw std::runtime_error(std::string("EGL surfaceless context: ") + ip_step + " failed with " + code + " (" +
                             EglErrorName(error) + ")");
}

} // namespace

EglSurfacelessContext::EglSurfacelessContext(int i_major, int i_minor)
{
    // The platform display call belongs to an EGL extension, so its address is looked up at run
    // time instead of being linked.
    auto const getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        ThrowEglError("eglGetProcAddress(eglGetPlatformDisplayEXT)");
    EGLDisplay const display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        ThrowEglError("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
    // Displays are shared by the process and never terminated here, so other contexts on it stay valid.
    if (!eglInitialize(display, nullptr, nullptr))
        ThrowEglError("eglInitialize");
    // eglCreateContext makes a context for the API bound to this thread, which is OpenGL ES by
    // default. Without this step the desktop profile attributes would not fit.
    if (!eglBindAPI(EGL_OPENGL_API))
        ThrowEglError("eglBindAPI(EGL_OPENGL_API)");
    EGLint const attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 i_major,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 i_minor,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext const context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        ThrowEglError("eglCreateContext");
    // Stored last: a constructor that throws gets no destructor call, and until here there is no
    // context to destroy.
    mp_display = display;
    mp_context = context;
}

EglSurfacelessContext::~EglSurfacelessContext()
{
    // If the context is still current on a thread, EGL defers the destruction until it is released
    // there.
    eglDestroyContext(mp_display, mp_context);
}

void EglSurfacelessContext::MakeCurrent()
{
    if (!eglMakeCurrent(mp_display, EGL_NO_SURFACE, EGL_NO_SURFACE, mp_context))
        ThrowEglError("eglMakeCurrent");
}

void EglSurfacelessContext::Release()
{
    if (!eglMakeCurrent(mp_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT))
        ThrowEglError("eglMakeCurrent(EGL_NO_CONTEXT)");
}

// The queries need a current context. Afterwards the thread has none, even if another context was
// current before the call. Without glGetIntegerv the result is version 0.0.
vek::GLVersion EglSurfacelessContext::ReadVersion()
{
    MakeCurrent();
    auto const getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(GetProcAddress("glGetIntegerv"));
    GLint major = 0;
    GLint minor = 0;
    if (getIntegerv) {
        getIntegerv(GL_MAJOR_VERSION, &major);
        getIntegerv(GL_MINOR_VERSION, &minor);
    }
    Release();
    return vek::GLVersion(major, minor, false);
}

void* EglSurfacelessContext::GetProcAddress(char const* ip_name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(ip_name));
}

} // namespace TestGL

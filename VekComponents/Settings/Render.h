#pragma once

#include "VekComponentsExport.h"
#include "vek/gfx/KnownPixelFormat.h"

#include <QSurfaceFormat>

namespace VekComponents {
namespace Settings {

// The one surface format every 3D context of the application uses (OpenGL 3.2 core, RGBA 8/8/8/8, depth 24,
// stencil 8, no multisampling, single buffer), the engine pixel formats that go with it, and the start-up probe
// of whether such a context can be made here.
//
// Threads: the UI thread (the probe makes a Qt OpenGL context).
class VEKCOMPONENTS_EXPORT Render
{
public:
    static QSurfaceFormat getSurfaceFormat();
    static int getOpenGLMajorVersion();
    static int getOpenGLMinorVersion();
    static int getSamplesNumber();
    static vek::KnownPixelFormat getColorFormat();
    static vek::KnownPixelFormat getDepthFormat();
    static vek::KnownPixelFormat getStencilFormat();

    // Whether a context of getSurfaceFormat() can be created with version 3.2 or newer; logs the version obtained.
    // Never throws.
    static bool isOpenGLVersionCompatible();
};

} // namespace Settings
} // namespace VekComponents

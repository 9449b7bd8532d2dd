/*
 * Builds the surface format from the version and sample getters, so that real contexts and the
 * start-up probe ask for the same thing.
 */
#include "VekComponents/Settings/Render.h"

#include "Logger/Log.h"

#include <QOpenGLContext>

namespace VekComponents {
namespace Settings {

QSurfaceFormat Render::getSurfaceFormat()
{
    QSurfaceFormat format;
    format.setVersion(getOpenGLMajorVersion(), getOpenGLMinorVersion());
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    format.setSamples(getSamplesNumber());
    format.setAlphaBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    return format;
}

int Render::getOpenGLMajorVersion()
{
    return 3;
}

int Render::getOpenGLMinorVersion()
{
    return 2;
}

int Render::getSamplesNumber()
{
    return 0;
}

vek::KnownPixelFormat Render::getColorFormat()
{
    return vek::KnownPixelFormat::RGBA8;
}

vek::KnownPixelFormat Render::getDepthFormat()
{
    // Depth and stencil share one combined format, whose 24 and 8 bits match the buffer sizes in
    // getSurfaceFormat().
    return vek::KnownPixelFormat::Depth24Stencil8;
}

vek::KnownPixelFormat Render::getStencilFormat()
{
    return vek::KnownPixelFormat::Depth24Stencil8;
}

bool Render::isOpenGLVersionCompatible()
{
    // The probe is never made current, so it needs no window or other surface.
    QOpenGLContext probe;
    probe.setFormat(getSurfaceFormat());
    if (!probe.create() || !probe.isValid()) {
        LOGGER_WARN("RenderSettings", "cannot create OpenGL context with required format.");
        return false;
    }
    const QSurfaceFormat obtained = probe.format();
    LOGGER_INFO("RenderSettings", "initialized version " << obtained.majorVersion() << "." << obtained.minorVersion());
    // The major version decides first: 4.0 passes although its minor is below 2, while 3.1 fails.
    // The literals repeat getOpenGLMajorVersion() and getOpenGLMinorVersion() and have to change
    // with them.
    return obtained.majorVersion() > 3 || (obtained.majorVersion() == 3 && obtained.minorVersion() >= 2);
}

} // namespace Settings
} // namespace VekComponents

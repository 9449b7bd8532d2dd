/*
 * Puts the engine on top of Qt's OpenGL: a hidden window and its context are wrapped as the
 * engine's device context, and the Device, resource library and render context are built over it.
 * Construction takes two steps, because the device context exists before the Device that holds it
 * and learns of that Device only afterwards. From then on bind() and release() just count users at
 * the engine, which calls back into BindContext_ and ReleaseContext_ to switch the Qt context. An
 * event filter on the application keeps events away from the hidden window.
 */
#include "VekComponents/RenderContext.h"

#include "Logger/Log.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/gl/ContextState.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSize>
#include <QSurfaceFormat>
#include <QWindow>

namespace VekComponents {

namespace {

vek::GLVersion versionOf(QSurfaceFormat const& format)
{
    return vek::GLVersion(format.majorVersion(), format.minorVersion(), false);
}

QString driverString(QOpenGLFunctions& functions, GLenum name)
{
    // glGetString gives null on an error, so the placeholder stands in for the missing text in the
    // log.
    const auto* text = reinterpret_cast<const char*>(functions.glGetString(name));
    return text ? QString::fromUtf8(text) : QStringLiteral("(none)");
}

} // namespace

RenderContext::DeviceContext::DeviceContext(QSurfaceFormat const& format)
    : vek::DeviceContextOpenGL(versionOf(format)), m_window(std::make_unique<QWindow>()),
      m_context(std::make_unique<QOpenGLContext>())
{
    m_window->setSurfaceType(QSurface::OpenGLSurface);
    m_window->setFormat(format);
    m_window->setFlags(Qt::Popup);
    m_window->setPosition(0, 0);
    m_window->setWidth(1);
    m_window->setHeight(1);
    m_window->create();
    // Showing once gives the platform window its surface; it is hidden before anything can draw it.
    m_window->show();
    m_window->hide();

    m_context->setFormat(format);
    m_context->create();
    // Read back after create(), since the driver may grant another version or profile than the one
    // requested.
    const QSurfaceFormat obtained = m_context->format();
    LOGGER_INFO("RenderContext",
                "current OpenGL version: " << obtained.majorVersion() << "." << obtained.minorVersion());
    LOGGER_INFO("RenderContext", "current OpenGL profile: " << static_cast<int>(obtained.profile()));

    m_context->makeCurrent(m_window.get());
    if (QOpenGLContext::currentContext() == m_context.get()) {
        // QOpenGLFunctions resolves its entry points on the current context, so it is built only
        // once makeCurrent() is known to have worked.
        QOpenGLFunctions functions(m_context.get());
        LOGGER_INFO("RenderContext", "current video driver vendor: " << driverString(functions, GL_VENDOR));
        LOGGER_INFO("RenderContext", "current video driver renderer: " << driverString(functions, GL_RENDERER));
        LOGGER_INFO("RenderContext", "current video driver version: " << driverString(functions, GL_VERSION));
    } else {
        LOGGER_INFO("RenderContext", "current video driver vendor: (none)");
        LOGGER_INFO("RenderContext", "current video driver renderer: (none)");
        LOGGER_INFO("RenderContext", "current video driver version: (none)");
    }
    // Leaves no context current: from here on the engine's user count decides when BindContext_
    // makes it current.
    m_context->doneCurrent();
}

RenderContext::DeviceContext::~DeviceContext()
{
    m_deviceReference.reset();
    m_device = nullptr;
    // The context goes before the window it was made current on.
    m_context.reset();
    m_window.reset();
}

// The weak reference, not m_device, tells whether the Device still lives: m_device keeps its value
// when the Device dies, while lock() gives null as soon as the last owner has let go.
void RenderContext::DeviceContext::BindContext_()
{
    m_context->makeCurrent(m_window.get());
    // Qt's own calls on this context (making it current, swapping, painting) change GL state behind the engine's
    // cache: every state is applied anew. During teardown the Device is gone.
    if (const auto device = m_deviceReference.lock(); device && m_device)
        device->GetContextState()->InvalidateAll();
}

void RenderContext::DeviceContext::ReleaseContext_()
{
    m_context->doneCurrent();
}

RenderContext::RenderContext(QSurfaceFormat const& format) : QObject(nullptr)
{
    std::shared_ptr<vek::Device> device = vek::Device::Create(std::make_unique<DeviceContext>(format));
    m_renderContext = vek::RenderContext::Create(device, vek::ResourceLibrary::Create(device));

    const auto engineDevice = m_renderContext->GetDevice();
    // The cast holds because the Device was made just above over a DeviceContext; deviceContext()
    // relies on the same.
    auto& context = static_cast<DeviceContext&>(engineDevice->GetContext());
    // Until both members are set, BindContext_ makes the context current without touching the
    // engine's state cache. The reference is weak because the Device holds this context, and a
    // shared one would keep the two alive in a cycle.
    context.m_device = engineDevice.get();
    context.m_deviceReference = engineDevice;

    if (auto* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

RenderContext::~RenderContext()
{
    if (auto* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

std::shared_ptr<vek::RenderContext> RenderContext::getVekRenderContext() const
{
    return m_renderContext;
}

vek::DeviceContext& RenderContext::getDeviceContext()
{
    return m_renderContext->GetDevice()->GetContext();
}

RenderContext::DeviceContext& RenderContext::deviceContext() const
{
    return static_cast<DeviceContext&>(m_renderContext->GetDevice()->GetContext());
}

void RenderContext::bind()
{
    getDeviceContext().AddUser();
}

void RenderContext::release()
{
    getDeviceContext().RemoveUser();
}

// Neither binds nor releases, so the user count stays as the caller left it.
void RenderContext::present()
{
    auto& context = deviceContext();
    context.m_context->swapBuffers(context.m_window.get());
}

void RenderContext::resize(QSize const& size)
{
    auto& context = deviceContext();
    context.m_window->setWidth(size.width());
    context.m_window->setHeight(size.height());
}

// Sees the events of the application's other objects too and goes through m_renderContext each
// time. The filter is therefore installed last in the constructor and removed in the destructor's
// body, while that member still exists.
bool RenderContext::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == deviceContext().m_window.get())
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace VekComponents

#pragma once

#include "VekComponentsExport.h"
#include "vek/gfx_opengl/DeviceContextOpenGL.h"

#include <QObject>

#include <memory>

class QOpenGLContext;
class QSize;
class QSurfaceFormat;
class QWindow;

namespace vek {
class Device;
class RenderContext;
} // namespace vek

namespace VekComponents {

// Everything the engine needs to draw on the Qt platform: an OpenGL context made current on a hidden 1 x 1
// window (never shown), the engine Device over it, its resource library and the engine render context. Every 3D
// picture is drawn offscreen into frame buffers of this context; bind() and release() nest with the engine's own
// scoped users, and only the outermost pair makes the context current and releases it.
//
// Making the Device releases whatever context is current on the thread: create render contexts (and so view
// controllers) only while no render context is bound on the thread, never inside another one's bind()/release()
// pair, scoped user or renderGL.
//
// Threads: the UI thread.
class VEKCOMPONENTS_EXPORT RenderContext : public QObject
{
public:
    // The engine's device context over a Qt OpenGL context and its hidden window.
    class VEKCOMPONENTS_EXPORT DeviceContext : public vek::DeviceContextOpenGL
    {
    public:
        explicit DeviceContext(QSurfaceFormat const& format);
        ~DeviceContext() override;

    private:
        friend class RenderContext;

        void BindContext_() override;
        void ReleaseContext_() override;

        std::unique_ptr<QWindow> m_window;
        std::unique_ptr<QOpenGLContext> m_context;
        vek::Device* m_device = nullptr;
        std::weak_ptr<vek::Device> m_deviceReference;
    };

    // Callers pass Settings::Render::getSurfaceFormat().
    explicit RenderContext(QSurfaceFormat const& format);
    ~RenderContext() override;
    RenderContext(RenderContext const&) = delete;
    RenderContext& operator=(RenderContext const&) = delete;

    std::shared_ptr<vek::RenderContext> getVekRenderContext() const;
    vek::DeviceContext& getDeviceContext();

    void bind();
    void release();
    // Swaps the buffers on the hidden window: the present step of the offscreen render target.
    void present();
    // Sizes the hidden window only; the offscreen picture's size is its frame buffer's.
    void resize(QSize const& size);

    // Swallows every event addressed to the hidden window; the rest pass.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DeviceContext& deviceContext() const;

    std::shared_ptr<vek::RenderContext> m_renderContext;
};

} // namespace VekComponents

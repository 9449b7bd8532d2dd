#pragma once

#include "VekComponentsExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <QObject>

#include <memory>

class QImage;
class QPainter;
class QSize;

namespace vek {
namespace view3d {
class View3D;
}
} // namespace vek

namespace VekComponents {

class Camera;
class RenderContext;
class ViewManipulator;

// The bridge between the engine 3D view and Qt widgets: owns an engine view with its camera, manipulator and
// fixed viewing volume, renders it offscreen into a frame buffer of its own render context, reads each new frame
// back as a QImage and paints it. Frames are read back only when the view needs a redraw.
//
// The constructor makes a render context, and with it an engine Device: construct controllers only while no render
// context is bound on the thread (see RenderContext).
//
// Threads: the UI thread.
class VEKCOMPONENTS_EXPORT ViewController : public QObject
{
public:
    ViewController();
    ~ViewController() override;

    // Marks the engine view for redraw and runs the actions queued for this thread.
    void updateView();

    vek::view3d::View3D* getVekView() const;
    ViewManipulator* getViewManipulator() const;
    Camera* getCamera() const;
    RenderContext* getRenderContext() const;

    void setVolumeBounds(vek::Rect<double, 3> const& bounds);

    // Renders when needed, then draws the last frame at (0, 0); a null frame draws nothing.
    virtual void paintView(QPainter& painter);
    // The last frame read back, top row first; null when the view could not draw.
    QImage const& getRenderedScene() const;

    virtual void initializeGL();
    virtual void resizeGL(QSize const& size);
    virtual void renderGL();

    // World coordinates to view pixels: x to the right and y downwards from the top-left corner, z carries depth.
    vek::Matrix<double> getTransformToView() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace VekComponents

#pragma once

#include "ViewPanes/ViewController.h"
#include "ViewPanesExport.h"
#include "vek/bitmap/PixelFormat.h"

#include <QList>
#include <QObject>

#include <memory>

namespace vek {
template <PixelFormat F> class IBitmap;
template <typename T> class Frame;
} // namespace vek

namespace VekComponents {
class ViewController;
class ViewManipulator;
} // namespace VekComponents

namespace ViewPanes {
namespace View3d {

class BoundsController;
class Overlay3dPresenterManager;
class ReferencePlanePresenter;
class Scene3dPresenterManager;

// The controller of the 3D pane: the document's surfaces rendered offscreen by the engine and painted as an image,
// with the object and tool overlays drawn over it. It owns and wires the engine view controller, the scene presenter
// manager (scene graph and clipping), the 3D overlay manager (measurements, and cut contours while clipped), the
// bounds controller (the box the manipulator navigates in) and the reference plane presenter.
//
// A failure of the rendering component while painting is logged; with a widget attached, the widget is disabled,
// the user is told ("RM-4") and the application quits.
//
// The document and the services of the presenter managers must be in the objects pool while it exists.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT View3dController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QObject* manipulator READ getManipulatorProperty)
    Q_PROPERTY(QList<double> transform READ getTransformProperty)
    Q_PROPERTY(double zoom READ getZoomProperty)

public:
    explicit View3dController(QObject* parent = nullptr);
    ~View3dController() override;

    VekComponents::ViewController* getVekViewController() const { return m_vekViewController.get(); }
    VekComponents::ViewManipulator* getViewManipulator() const;
    Scene3dPresenterManager* getScene3dPresenterManager() const { return m_scenePresenterManager.get(); }
    ReferencePlanePresenter* getReferencePlanePresenter() const { return m_referencePlanePresenter.get(); }
    Overlay3dPresenterManager* getOverlayManager() const { return m_overlayManager.get(); }
    BoundsController* getBoundsController() const { return m_boundsController.get(); }

    bool isClippingActive() const;
    // Clips the scene at the frame, its cut faces textured with the bitmap; a null frame ends clipping.
    void setClippingFrame(const vek::Frame<double>* frame, const vek::IBitmap<vek::PixelFormat::UInt8>* bitmap);

    bool isObjectPresentedOnView(std::shared_ptr<Model::Dom::Object> object) const override;
    // The overlay item's object when its priority is at least the scene presenter's picking priority, else the
    // surface under the point.
    std::shared_ptr<Model::Dom::Object> pick(const QPoint& point) const override;

    QObject* getManipulatorProperty() const;
    // The camera's view transform, row by row.
    QList<double> getTransformProperty() const;
    double getZoomProperty() const;

signals:
    void clippingActivated(bool is_active);

protected:
    void connectView() override;
    void paintView(QPainter& painter) override;
    void resizeView(const QSize& size) override;

private slots:
    void onViewTransformationChanged();

private:
    std::unique_ptr<VekComponents::ViewController> m_vekViewController;
    std::unique_ptr<Scene3dPresenterManager> m_scenePresenterManager;
    std::unique_ptr<Overlay3dPresenterManager> m_overlayManager;
    std::unique_ptr<BoundsController> m_boundsController;
    std::unique_ptr<ReferencePlanePresenter> m_referencePlanePresenter;
};

} // namespace View3d
} // namespace ViewPanes

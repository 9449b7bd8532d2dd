#pragma once

#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/OverlayItem.h"
#include "ViewPanes/Overlay/OverlayPresenterManager.h"
#include "ViewPanesExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace ViewPanes {
namespace View3d {

// The 2D overlay of the 3D pane. While the scene is clipped at a frame, the surfaces get contour presenters that
// outline their cut by that frame over the 3D picture, shown only while the camera looks at the frame's front
// (isBackfaceFrame); while it is not clipped, only the 3D distance measurements get presenters. A new frame
// position reaches the existing contour presenters through clippingFrameChanged; presenters are made again only
// when clipping starts or ends or the contours' visibility flips.
//
// It has no slice set of its own: the contour presenters read the contour caches that the slice view which clips
// the scene registered for its slices, so that view's controller must exist (and have its slices registered)
// before clipping frames arrive here.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT Overlay3dPresenterManager : public Overlay::OverlayPresenterManager
{
    Q_OBJECT

public:
    Overlay3dPresenterManager();
    ~Overlay3dPresenterManager() override;

    // The camera's view transform (world to view).
    void setViewTransform(const vek::Matrix<double>& transform);
    // Whether the viewing direction meets the frame's normal, that is the camera looks at the side of the frame
    // that is cut away.
    bool isBackfaceFrame(const vek::Frame<double>& frame) const;
    // Null ends clipping.
    void setClippingFrame(const vek::Frame<double>* frame);
    // Null while the scene is not clipped.
    const vek::Frame<double>* getClippingFrame() const { return m_clippingFrame.get(); }
    bool isContoursVisible() const { return m_contoursVisible; }

signals:
    void clippingFrameChanged(std::vector<vek::Frame<double>> frames);

private:
    void registerSurfacePresenter(const char* className, Overlay::OverlayItem::Priority priority,
                                  Overlay::ContourPresenter::FillStyle fillStyle, double opacity);
    Overlay::ContourPresenter* createSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                                      Overlay::OverlayItem::Priority priority,
                                                      Overlay::ContourPresenter::FillStyle fillStyle, double opacity);

    vek::Matrix<double> m_viewTransform;
    std::unique_ptr<vek::Frame<double>> m_clippingFrame;
    bool m_contoursVisible = false;
};

} // namespace View3d
} // namespace ViewPanes

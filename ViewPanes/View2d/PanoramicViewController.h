#pragma once

#include "ViewPanes/View2d/View2dController.h"
#include "ViewPanesExport.h"
#include "vek/gfx/TextureReferences.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <memory>

namespace vek {
namespace scenegraph {
class Geometry;
}
} // namespace vek

namespace VekComponents {
class ViewController;
}

namespace ViewPanes {
namespace View3d {
class Scene3dPresenterManager;
}

namespace View2d {

// The panoramic pane: the simulated radiograph along the panoramic curve, laid flat as a textured quad in a small
// offscreen 3D scene in which implants, abutments, nerves and restorative spaces, straightened along the curve, are
// rendered over the picture by the engine, under the same zoom and pan as the picture. Fixation screws are drawn as
// icons by the 2D overlay instead; a fixation screw's restorative space is not shown.
//
// A curve that the straightening cannot follow (one that turns back on itself) makes the engine throw where the
// straightened meshes are first used: such failures are logged and the pane is painted without what could not be
// drawn.
//
// The document, the selection and navigation services and the 3D presenters' services must be in the objects pool
// while a controller exists.
// Threads: UI thread.
class VIEWPANES_EXPORT PanoramicViewController : public View2dController
{
    Q_OBJECT

public:
    // The controller of the opened document; empty when it has no scan or no visible, non-empty curve, or when the
    // slice set cannot be built (logged as an error).
    static std::unique_ptr<PanoramicViewController> create();

    explicit PanoramicViewController(const vek::PolylineCurveLength<double>& curve);
    ~PanoramicViewController() override;

    std::shared_ptr<Model::Dom::Object> pick(const QPoint& point) const override;

    View3d::Scene3dPresenterManager* getScene3dPresenterManager() const { return m_scenePresenterManager.get(); }
    VekComponents::ViewController* getOffscreenView() const { return m_offscreenView.get(); }
    // The slice picture laid flat: x along the straightened curve, z up.
    const vek::Frame<double>& getSliceFrame() const { return m_sliceFrame; }
    // The textured quad of the current slice, or null until the next paint builds it.
    std::shared_ptr<vek::scenegraph::Geometry> getSliceNode() const { return m_sliceNode; }

protected:
    void connectView() override;
    void disconnectView() override;
    void paintView(QPainter& painter) override;
    void resizeView(const QSize& size) override;
    void drawSlice(QPainter& painter) override;
    void drawIndicators(QPainter& painter, const QRectF& sliceRect) override;
    void setDefaultSlice() override;
    void updateViewTransform() override;
    void updateBrightnessContrast() override;

private slots:
    void onCurrentSliceChanged();
    void onScene3dUpdated();

private:
    void createSliceNode();
    void updateSliceNodeTexture();
    void updateView3dTransform();
    void calculateSliceFrame();
    void updateSliceNodeTransform();

    std::unique_ptr<VekComponents::ViewController> m_offscreenView;
    std::unique_ptr<View3d::Scene3dPresenterManager> m_scenePresenterManager;
    vek::Matrix<double> m_cameraTransform;
    std::shared_ptr<vek::scenegraph::Geometry> m_sliceNode;
    vek::Frame<double> m_sliceFrame;
    vek::Texture2DReferenceBase<true> m_textureReference;
};

} // namespace View2d
} // namespace ViewPanes

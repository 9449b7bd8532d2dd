#pragma once

#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "ViewPanesExport.h"
#include "vek/math3d/PolylineCurveLength.h"

namespace ViewPanes {
namespace View3d {

// The presenter of the panoramic view's small 3D scene: each mesh of the surface is drawn straightened along the
// panoramic curve, with the surface's transform inside the straightened source (so the sub-tree keeps the
// identity), and every transform change rebuilds all sources. Restorative spaces are drawn at opacity 0.25 and
// every other class opaque, whatever the document says. Geometry i pairs with mesh i, built once.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT PanoramicScene3dSurfacePresenter : public Scene3dSurfacePresenter
{
    Q_OBJECT

public:
    static std::unique_ptr<PanoramicScene3dSurfacePresenter> create(std::shared_ptr<Model::Dom::Surface> surface,
                                                                    const vek::PolylineCurveLength<double>& curve,
                                                                    std::shared_ptr<vek::scenegraph::Subtree> parent);

    PanoramicScene3dSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                     const vek::PolylineCurveLength<double>& curve,
                                     std::shared_ptr<vek::scenegraph::Subtree> parent);
    ~PanoramicScene3dSurfacePresenter() override;

    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> createRenderGeometry() override;
    void updateGeometryMaterials() override;
    void updateGeometryTransform() override;

private:
    vek::PolylineCurveLength<double> m_curve;
};

} // namespace View3d
} // namespace ViewPanes

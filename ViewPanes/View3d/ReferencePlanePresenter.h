#pragma once

#include "ViewPanesExport.h"
#include "vek/gfx/Color.h"

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <vector>

namespace vek {
class FaceVertexMesh;
class IGeometrySource;
namespace scenegraph {
class Geometry;
class Subtree;
} // namespace scenegraph
} // namespace vek

namespace ViewPanes {
namespace View2d {
class AxialViewController;
class CrossSectionalViewController;
class View2dController;
} // namespace View2d

namespace View3d {

// Shows, in the 3D scene, the plane of the current slice of one tracked slice view as a translucent quad: red for
// the axial view, blue for the cross-sectional one. The quad follows the view's current slice and is in the scene
// only while the mouse is over that view's widget. A tracked view must be attached to a widget and have slices of
// one frame each; a null view or a slice of other than one frame is fatal.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT ReferencePlanePresenter : public QObject
{
    Q_OBJECT

public:
    explicit ReferencePlanePresenter(std::shared_ptr<vek::scenegraph::Subtree> sceneRoot);
    ~ReferencePlanePresenter() override;

    void startTrackingView(View2d::AxialViewController* view);
    void startTrackingView(View2d::CrossSectionalViewController* view);
    // Takes the quad out of the scene without referencePlaneUpdated(); the pane shows it at its next repaint.
    void stopTrackingView();
    void clearConnections();

signals:
    void referencePlaneUpdated();

private:
    void setView2dController(View2d::View2dController* view, const vek::Color& color);
    void updateReferencePlane(View2d::View2dController* view, const vek::Color& color);
    void setReferencePlaneVisible(bool visible);

    std::shared_ptr<vek::scenegraph::Subtree> m_sceneRoot;
    std::shared_ptr<vek::FaceVertexMesh> m_quadMesh;
    std::shared_ptr<vek::IGeometrySource> m_renderSource;
    std::shared_ptr<vek::scenegraph::Geometry> m_planeNode;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace View3d
} // namespace ViewPanes

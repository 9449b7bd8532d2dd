#pragma once

#include "ViewPanesExport.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/Rect.h"

#include <QObject>

#include <memory>

namespace Model {
class Item;
}

namespace vek {
template <class Owner> class EventListener;
namespace scenegraph {
class Node;
}
namespace view3d {
class View3D;
}
} // namespace vek

namespace ViewPanes {
namespace View3d {

// The box the 3D pane's manipulator may navigate in: the bounds of the scene the view draws (under its root's
// transform), grown by the end points of the document's visible 3D distance measurements, which may lie off every
// surface. The measurement box grows point by point and is recalculated only when a removed point lay on one of
// its faces; boundsChanged is emitted only when the scene or measurement box differs from the last one emitted.
//
// It listens to the scene tree the view has when the controller is made: build it after the view got its scene.
// The document must be in the objects pool while it exists.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT BoundsController : public QObject
{
    Q_OBJECT

public:
    explicit BoundsController(vek::view3d::View3D& view);
    ~BoundsController() override;

    vek::Rect<double, 3> get3dBounds() const;
    // The box of the document's scan; the 3D bounds without one.
    vek::Rect<double, 3> getScanBounds() const;

signals:
    void boundsChanged(vek::Rect<double, 3> new_bounds);

public slots:
    void onObjectAdded(std::shared_ptr<Model::Item> item);
    void onObjectRemoved(std::shared_ptr<Model::Item> item);
    void onMeasurementPointChanged();
    void onVisibilityChanged();

private:
    void emitBoundsChanged();
    void addBoundsPoint(const vek::Point<double, 3>& point);
    void removeBoundsPoint(const vek::Point<double, 3>& point);
    void recalculateAdditional3dBounds();
    void onVekSubtreeVisualsChanged(const vek::scenegraph::Node& node,
                                    const std::shared_ptr<vek::scenegraph::Node>& subtree);
    vek::Rect<float, 3> readSceneBounds() const;

    vek::view3d::View3D& m_view;
    std::unique_ptr<vek::EventListener<BoundsController>> m_listener;
    // The root listened to, so that the subscription ends on that node even after the view got another one.
    std::weak_ptr<vek::scenegraph::Node> m_listenedRoot;
    vek::Rect<float, 3> m_3dBounds;
    vek::Rect<float, 3> m_sceneBounds;
    vek::Rect<float, 3> m_additionalBounds;
    vek::Rect<float, 3> m_lastEmittedSceneBounds;
    vek::Rect<float, 3> m_lastEmittedAdditionalBounds;
};

} // namespace View3d
} // namespace ViewPanes

#pragma once

#include "ViewPanesExport.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QPoint;

namespace Model {
namespace Dom {
class Object;
class Surface;
} // namespace Dom
} // namespace Model

namespace vek {
class HighlightGroupDescription;
template <PixelFormat F> class IBitmap;
template <typename T> class Frame;
namespace scenegraph {
class Node;
class Subtree;
} // namespace scenegraph
} // namespace vek

namespace VekComponents {
class ViewController;
}

namespace ViewPanes {

class HighlightableObjectsFilter;

namespace View3d {

class ClippingManager;
class Scene3dSurfacePresenter;
class SurfacesIndex;

// Turns the document's surfaces into the scene graph of one 3D pane: owns the pane's scene root, and for every
// surface whose exact class has a registered factory keeps one presenter, stored in the surface's attachment map
// under this manager's own key (so a surface shown in two panes has one presenter per pane). Picks presenters under
// a pixel, highlights hovered objects and hands the surfaces to the pane's clipping. Nothing is presented before
// reloadItems().
//
// The object index, the hovering service and the highlight filter must be in the objects pool when it is made.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT Scene3dPresenterManager : public QObject
{
    Q_OBJECT

public:
    using PresenterFactory =
        std::function<std::unique_ptr<Scene3dSurfacePresenter>(std::shared_ptr<Model::Dom::Surface>)>;

    // "Scene3dPresenterManager=0x": the start of every manager's attachment key.
    static const QString property_key_prefix;

    explicit Scene3dPresenterManager(VekComponents::ViewController& controller);
    ~Scene3dPresenterManager() override;

    // By the class name pointer (className of the meta-object), compared by address.
    void registerSurfacePresenterFactory(const char* className, PresenterFactory factory);
    // A plain presenter under the scene root the manager has when the factory runs.
    template <class T> void registerSurfacePresenterFactory();

    void reloadItems();
    std::shared_ptr<vek::scenegraph::Subtree> getSceneTreeRoot() const;
    void setViewTransform(const vek::Matrix<double>& transform);
    const vek::Matrix<double>& getViewTransform() const;

    // The presenter under the pixel, or null; with a point, also the world point hit. An engine error (a pane of
    // zero size) is logged as a warning and answered with null.
    Scene3dSurfacePresenter* pick(const QPoint& position, vek::Point<float, 3>* picked_point);
    // Fatal for a null object.
    Scene3dSurfacePresenter* findPresenter(std::shared_ptr<Model::Dom::Object> object) const;
    Scene3dSurfacePresenter* findPresenterByObject(Model::Dom::Object* object) const;
    // Every pane's presenters of the object, in key order; fatal for a null object.
    static std::vector<Scene3dSurfacePresenter*> findPresenters(std::shared_ptr<Model::Dom::Object> object);
    Scene3dSurfacePresenter* findPresenterByNode(std::shared_ptr<vek::scenegraph::Node> node) const;

    // A null frame switches clipping off; the same frame again while clipping changes nothing.
    void setClippingFrame(const vek::Frame<double>* frame, const vek::IBitmap<vek::PixelFormat::UInt8>* bitmap);
    bool isClippingActive() const;
    // True while not clipped; otherwise whether the point lies strictly behind the frame.
    bool isVisibleInClipping(const vek::Point<double, 3>& point) const;

signals:
    void sceneUpdated();

protected:
    void clearScene();

private:
    void onObjectHovered(std::shared_ptr<Model::Dom::Object> object);
    void onObjectUnhovered(std::shared_ptr<Model::Dom::Object> object);
    void onSurfaceAdded(std::shared_ptr<Model::Dom::Surface> surface);
    void onSurfaceRemoved(std::shared_ptr<Model::Dom::Surface> surface);
    void onGeometryUpdated();
    void onSurfaceVisibilityChanged(bool visible);
    void onSurfaceTransformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform);
    void disconnectPresenter(Model::Dom::Surface& surface, Scene3dSurfacePresenter& presenter);

    QString m_presenterKey;
    VekComponents::ViewController& m_viewController;
    std::shared_ptr<vek::scenegraph::Subtree> m_sceneRoot;
    std::shared_ptr<vek::HighlightGroupDescription> m_hoverHighlightGroup;
    HighlightableObjectsFilter* m_highlightFilter;
    std::unique_ptr<SurfacesIndex> m_surfacesIndex;
    std::unique_ptr<ClippingManager> m_clippingManager;
    vek::Matrix<double> m_viewTransform;
    std::map<const char*, PresenterFactory> m_factories;
};

} // namespace View3d
} // namespace ViewPanes

#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"

template <class T> void ViewPanes::View3d::Scene3dPresenterManager::registerSurfacePresenterFactory()
{
    registerSurfacePresenterFactory(T::staticMetaObject.className(),
                                    [this](std::shared_ptr<Model::Dom::Surface> surface) {
                                        return Scene3dSurfacePresenter::create(std::move(surface), m_sceneRoot);
                                    });
}

#pragma once

#include "ViewPanes/View3d/MaterialFactoryProvider.h"
#include "ViewPanesExport.h"
#include "vek/gfx/scenegraph/PickingPriority.h"

#include <QObject>

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace vek {
class HighlightGroupDescription;
namespace scenegraph {
class Geometry;
class Node;
class Subtree;
} // namespace scenegraph
} // namespace vek

namespace ViewPanes {
namespace View3d {

// Keeps the scene graph of one model surface in one 3D pane in line with the surface: a sub-tree with one geometry
// per render source, the class's material from the surface's colour and opacity, a back-face material, the class's
// picking priority and the surface's transform; the sub-tree hangs under the pane's scene root while the surface
// is visible. Follows the surface's colour, opacity, visibility and transform signals and reports every change
// with geometryUpdated(). The meshes are read once, when it is made.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT Scene3dSurfacePresenter : public QObject
{
    Q_OBJECT

public:
    // Constructs and initialises; when initialisation throws, the presenter is deleted and the exception passes on.
    static std::unique_ptr<Scene3dSurfacePresenter> create(std::shared_ptr<Model::Dom::Surface> surface,
                                                           std::shared_ptr<vek::scenegraph::Subtree> parent);

    Scene3dSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                            std::shared_ptr<vek::scenegraph::Subtree> parent);
    ~Scene3dSurfacePresenter() override;

    // Fatal when the surface is gone.
    std::shared_ptr<Model::Dom::Surface> getSurface() const;
    vek::scenegraph::PickingPriority getPickingPriority() const;
    std::shared_ptr<vek::scenegraph::Subtree> getRenderGeometryRoot() const;
    const std::vector<std::shared_ptr<vek::scenegraph::Geometry>>& getRenderGeometry() const;
    MaterialFactoryProvider::MaterialFactoryFunction getMaterialFactory() const;

    // Whether the node lies below the sub-tree root; the root itself does not count.
    bool isNodePresent(std::shared_ptr<vek::scenegraph::Node> node) const;
    bool isNodePresent(std::shared_ptr<vek::scenegraph::Node> root, std::shared_ptr<vek::scenegraph::Node> node) const;

    void addToHighlightGroup(std::shared_ptr<vek::HighlightGroupDescription> group);
    void removeFromHighlightGroup(std::shared_ptr<vek::HighlightGroupDescription> group);

    virtual void initialize();
    virtual std::vector<std::shared_ptr<vek::scenegraph::Geometry>> createRenderGeometry();
    virtual void updatePickingPriority();
    virtual void updateGeometryMaterials();
    virtual void updateGeometryTransform();
    virtual void updateGeometryVisibility();

signals:
    void geometryUpdated();

protected:
    std::weak_ptr<Model::Dom::Surface> m_surface;
    std::shared_ptr<vek::scenegraph::Subtree> m_parent;
    vek::scenegraph::PickingPriority m_pickingPriority;
    std::shared_ptr<vek::scenegraph::Subtree> m_renderGeometryRoot;
    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> m_renderGeometry;
    MaterialFactoryProvider::MaterialFactoryFunction m_materialFactory;
};

} // namespace View3d
} // namespace ViewPanes

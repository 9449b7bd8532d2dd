#pragma once

#include "ViewPanesExport.h"
#include "vek/gfx/treequencer/IVisitor.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace vek {
class UserClipPlanes;
namespace scenegraph {
class Node;
class Subtree;
} // namespace scenegraph
} // namespace vek

namespace VekComponents {
class ViewController;
}

namespace ViewPanes {
namespace View3d {

class ClippingTextureProvider;

// Clips the 3D scene at the plane of a slice frame: every visited geometry gets its own clip plane keeping the
// half-space behind the frame (or the shared no-clipping planes while inactive, for hidden surfaces and ignored
// classes), and the cut faces of closed surfaces get caps textured with the slice image. Class names are
// meta-object names compared by address.
//
// Threads: the UI thread.
class VIEWPANES_EXPORT ClippingManager : public QObject, public vek::treequencer::IVisitor
{
public:
    using SceneRootProvider = std::function<std::shared_ptr<vek::scenegraph::Subtree>()>;
    using SurfaceByNodeProvider =
        std::function<std::shared_ptr<Model::Dom::Surface>(std::shared_ptr<vek::scenegraph::Node>)>;

    // Empty providers are fatal.
    ClippingManager(VekComponents::ViewController& controller, SceneRootProvider sceneRootProvider,
                    SurfaceByNodeProvider surfaceByNodeProvider);
    ~ClippingManager() override;

    // Used by the next visit.
    void setActive(bool active);
    bool isActive() const;
    void setFrame(const vek::Frame<double>& frame);
    const vek::Frame<double>& getFrame() const;
    ClippingTextureProvider* getTextureProvider() const;

    // Visits the whole scene, or one subtree, then attaches and textures the new caps.
    void update();
    void update(std::shared_ptr<vek::scenegraph::Subtree> subtree);
    void removeNodes();
    void removeNodes(std::shared_ptr<vek::scenegraph::Subtree> subtree);
    void removeNodes(std::shared_ptr<vek::scenegraph::Node> node);

    void addIgnoreClippingSurfaceClass(const char* className);
    bool isIgnoredClippingSurfaceClass(const char* className) const;
    void addIgnoreTexturingSurfaceClass(const char* className);
    bool isIgnoredTexturingSurfaceClass(const char* className) const;

private:
    struct ClippingPlaneNode
    {
        vek::Matrix<double> modelToTexture;
        std::vector<std::shared_ptr<vek::scenegraph::Node>> capNodes;
    };

    void Visit(vek::scenegraph::Subtree& subtree) override;
    void Visit(vek::scenegraph::Geometry& geometry) override;
    // Point clouds are not clipped.
    void Visit(vek::scenegraph::PointCloud&) override {}
    void updateNodesParent();
    void updateNodesTexture();

    SceneRootProvider m_sceneRootProvider;
    SurfaceByNodeProvider m_surfaceByNodeProvider;
    std::unique_ptr<ClippingTextureProvider> m_textureProvider;
    bool m_active = false;
    vek::Frame<double> m_frame;
    std::map<std::shared_ptr<vek::scenegraph::Node>, ClippingPlaneNode> m_clippingPlaneNodes;
    std::shared_ptr<vek::UserClipPlanes> m_noClippingPlanes;
    std::set<const char*> m_ignoredClippingSurfaceClasses;
    std::set<const char*> m_ignoredTexturingSurfaceClasses;
};

} // namespace View3d
} // namespace ViewPanes

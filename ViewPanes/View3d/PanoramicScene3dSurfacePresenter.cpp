/*
 * Draws a surface in the panoramic scene by giving every mesh its own geometry and feeding it with
 * a source straightened along the curve. Geometries are created empty by createRenderGeometry();
 * materials and sources are filled in separately by the two update methods, each of which
 * announces its work with geometryUpdated.
 */
#include "ViewPanes/View3d/PanoramicScene3dSurfacePresenter.h"

#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Surface.h"
#include "VekComponents/PanoramicMeshGeometrySource.h"
#include "ViewPanes/View3d/MaterialFactory.h"
#include "vek/gfx/MaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"

#include <algorithm>

namespace ViewPanes {
namespace View3d {

// The way to obtain a usable presenter. initialize() runs only after construction because a
// virtual call from the base constructor would not reach the overrides of this class, and m_curve
// would not be set yet.
std::unique_ptr<PanoramicScene3dSurfacePresenter>
PanoramicScene3dSurfacePresenter::create(std::shared_ptr<Model::Dom::Surface> surface,
                                         const vek::PolylineCurveLength<double>& curve,
                                         std::shared_ptr<vek::scenegraph::Subtree> parent)
{
    auto presenter = std::make_unique<PanoramicScene3dSurfacePresenter>(std::move(surface), curve, std::move(parent));
    presenter->initialize();
    return presenter;
}

// Copies the curve, so the caller's need not outlive the presenter.
PanoramicScene3dSurfacePresenter::PanoramicScene3dSurfacePresenter(std::shared_ptr<Model::Dom::Surface> surface,
                                                                   const vek::PolylineCurveLength<double>& curve,
                                                                   std::shared_ptr<vek::scenegraph::Subtree> parent)
    : Scene3dSurfacePresenter(std::move(surface), std::move(parent)), m_curve(curve)
{
}

PanoramicScene3dSurfacePresenter::~PanoramicScene3dSurfacePresenter() = default;

std::vector<std::shared_ptr<vek::scenegraph::Geometry>> PanoramicScene3dSurfacePresenter::createRenderGeometry()
{
    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> geometries;
    // A surface without meshes gives an empty list, and the update loops then do nothing.
    for (std::size_t i = 0; i < getSurface()->getMeshes().size(); ++i) {
        auto geometry = vek::scenegraph::Geometry::Create(nullptr, nullptr);
        geometry->SetParent(m_renderGeometryRoot);
        geometries.push_back(std::move(geometry));
    }
    return geometries;
}

void PanoramicScene3dSurfacePresenter::updateGeometryMaterials()
{
    const auto surface = getSurface();
    const QColor color = surface->getColor();
    // Compares name pointers, so only the exact class gets 0.25; a subclass with its own meta
    // object is opaque.
    const double opacity =
        surface->metaObject()->className() == Model::Dom::RestorativeSpace::staticMetaObject.className() ? 0.25 : 1.0;
    // Each geometry gets its own front and back descriptions, both with the same colour and
    // opacity.
    for (const auto& geometry : m_renderGeometry) {
        geometry->SetMaterialDescription(m_materialFactory(color, opacity));
        geometry->SetBackfaceMaterialDescription(MaterialFactory::createBackfaceMaterial(color, opacity));
    }
    emit geometryUpdated();
}

void PanoramicScene3dSurfacePresenter::updateGeometryTransform()
{
    const auto surface = getSurface();
    const auto meshes = surface->getMeshes();
    const vek::Matrix<double> transform = surface->getTransform();
    // Geometry i pairs with mesh i; meshes added after the presenter was made are not shown.
    const std::size_t count = std::min(meshes.size(), m_renderGeometry.size());
    // The smaller count keeps both indexes in range: with 3 meshes and 2 geometries, meshes 0 and
    // 1 are drawn.
    for (std::size_t i = 0; i < count; ++i) {
        auto source = std::make_shared<VekComponents::PanoramicMeshGeometrySource>(meshes[i], transform, m_curve);
        // Picking and drawing share one source, so a pick hits the straightened shape that is on
        // screen.
        m_renderGeometry[i]->SetPickingGeometry(source);
        m_renderGeometry[i]->SetGeometrySource(source);
    }
    // The surface's transform is inside the straightened sources.
    m_renderGeometryRoot->SetTransform(vek::Matrix<float>());
    emit geometryUpdated();
}

} // namespace View3d
} // namespace ViewPanes

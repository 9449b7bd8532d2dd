#pragma once

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfx/scenegraph/Volume.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/math3d/Plane.h"

#include "testsupport/TestMeshes.h"

#include "BoxTriangleSource.h"
#include "TestVolumes.h"

#include <memory>
#include <vector>

namespace VekGfxTests {

// A frame with one of everything the render visitor routes, for an orthographic camera looking down -z over
// [-1, 1]² that sees view depths from -2 to 2:
// - top left: an opaque green cube [-0.9, -0.4] × [0.4, 0.9], with a transparent blue sphere of radius 0.2
//   around (-0.4, 0.65) in front of its right edge;
// - top right: a grey tooth-material box [0.3, 0.8] × [0.4, 0.9], 3 deep, thick enough to scatter visibly;
// - bottom left: a grey box [-0.8, -0.5] × [-0.8, -0.5] in a magenta highlight group of radius 4;
// - bottom middle: a yellow box [-0.3, 0.1] × [-0.9, -0.4] whose clip plane keeps x <= -0.1 only;
// - bottom right: a ball volume in the box [0.3, 0.8] × [-0.85, -0.35], cast translucent red.
// Each node sits under a subtree that moves it into place, so world transforms compose.
struct IntegrationScene
{
    std::shared_ptr<vek::scenegraph::Subtree> root;
    // The surface nodes with their materials, for drawing them without the visitor.
    std::vector<std::shared_ptr<vek::scenegraph::Geometry>> surfaces;
    vek::Color background{0.1f, 0.1f, 0.1f, 1.0f};
};

inline std::shared_ptr<vek::PhongMaterialDescription> PhongOf(float i_red, float i_green, float i_blue,
                                                              float i_opacity = 1.0f)
{
    auto p_material = vek::PhongMaterialDescription::Create();
    p_material->SetAmbientColor(vek::Color(0.3f * i_red, 0.3f * i_green, 0.3f * i_blue, 1.0f));
    p_material->SetDiffuseColor(vek::Color(i_red, i_green, i_blue, 1.0f));
    p_material->SetSpecularColor(vek::Color(0.0f, 0.0f, 0.0f, 1.0f));
    p_material->SetOpacity(i_opacity);
    return p_material;
}

// i_subdivisions refines the sphere (20 × 4^n triangles).
inline IntegrationScene MakeIntegrationScene(int i_subdivisions = 3)
{
    using namespace vek;
    IntegrationScene scene;
    scene.root = scenegraph::Subtree::Create();
    // Boxes are made around the origin and moved into place by their parent subtree.
    auto const place = [&](std::shared_ptr<scenegraph::Node> const& ip_node, float i_x, float i_y) {
        auto const p_parent = scenegraph::Subtree::Create();
        p_parent->SetTransform(Matrix<float>::Translate(i_x, i_y, 0.0f));
        ip_node->SetParent(p_parent);
        p_parent->SetParent(scene.root);
    };
    auto const box = [&](float i_halfWidth, float i_halfHeight, std::shared_ptr<MaterialDescription> const& ip_material,
                         float i_halfDepth = 0.25f) {
        auto p_node = scenegraph::Geometry::Create(
            std::make_shared<BoxTriangleSource>(Point<float, 3>(-i_halfWidth, -i_halfHeight, -i_halfDepth),
                                                Point<float, 3>(i_halfWidth, i_halfHeight, i_halfDepth)),
            nullptr);
        p_node->SetMaterialDescription(ip_material);
        p_node->SetBackfaceMaterialDescription(ip_material);
        scene.surfaces.push_back(p_node);
        return p_node;
    };

    place(box(0.25f, 0.25f, PhongOf(0.1f, 0.9f, 0.1f)), -0.65f, 0.65f);

    auto const sphereMesh = TestSupport::icosphere(0.2, i_subdivisions);
    auto const p_sphere = scenegraph::Geometry::Create(
        TriangleSourceFVMesh::Create(sphereMesh, CreateRenderData(CalculateAngleWeightedNormals(*sphereMesh))),
        nullptr);
    auto const p_glass = PhongOf(0.1f, 0.1f, 0.9f, 0.5f);
    p_sphere->SetMaterialDescription(p_glass);
    p_sphere->SetBackfaceMaterialDescription(p_glass);
    p_sphere->SetTransform(Matrix<float>::Translate(0.0f, 0.0f, 0.5f));
    scene.surfaces.push_back(p_sphere);
    place(p_sphere, -0.4f, 0.65f);

    auto const p_tooth = ToothMaterialDescription::Create();
    p_tooth->SetColor(Color(0.4f, 0.4f, 0.4f, 1.0f));
    place(box(0.25f, 0.25f, p_tooth, 1.5f), 0.55f, 0.65f);

    auto const p_highlighted = box(0.15f, 0.15f, PhongOf(0.5f, 0.5f, 0.5f));
    p_highlighted->AddToHighlightGroup(HighlightGroupDescription::Create(Color(1.0f, 0.0f, 1.0f, 1.0f), 4));
    place(p_highlighted, -0.65f, -0.65f);

    auto const p_clipped = box(0.2f, 0.25f, PhongOf(0.9f, 0.9f, 0.1f));
    // In the box's own coordinates -x >= 0 stays, which is x <= -0.1 in the world.
    p_clipped->SetUserClipPlanes(UserClipPlanes::Create(Plane<float>(-1.0f, 0.0f, 0.0f, 0.0f)));
    place(p_clipped, -0.1f, -0.65f);

    place(BoxedVolume(std::make_shared<SphereVolumeSource>(32, 0.45f), 0.25f), 0.55f, -0.6f);
    return scene;
}

} // namespace VekGfxTests

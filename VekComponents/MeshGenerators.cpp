/*
 * Builds indexed triangle meshes for a flat rectangle and a capped cylinder. Points are added to
 * an empty mesh and triangles then name them by index, so the order of the AddPoint calls matters.
 * The cylinder grows wedge by wedge around its axis, each wedge reusing the rim pair that the
 * previous one ended on.
 */
#include "VekComponents/MeshGenerators.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "vek/math3d/Frame.h"

#include <algorithm>
#include <cmath>

namespace VekComponents {

namespace {

vek::Point<float, 3> toFloat(const vek::Point<double, 3>& point)
{
    return vek::Point<float, 3>(static_cast<float>(point[0]), static_cast<float>(point[1]),
                                static_cast<float>(point[2]));
}

} // namespace

std::shared_ptr<vek::FaceVertexMesh> generateQuad(const vek::Frame<double>& frame)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->Reserve(4);
    const vek::Point<double, 3> origin = frame.GetOrigin();
    const vek::Vector<double, 3> across = frame.GetRight() * frame.GetWidth();
    const vek::Vector<double, 3> along = frame.GetUp() * frame.GetHeight();
    mesh->AddPoint(toFloat(origin));
    mesh->AddPoint(toFloat(origin + across));
    mesh->AddPoint(toFloat(origin + across + along));
    mesh->AddPoint(toFloat(origin + along));
    // Both triangles share the diagonal from 0 to 2 and run the same way round, so they face the
    // same side.
    mesh->AddTriangle(0, 1, 2);
    mesh->AddTriangle(2, 3, 0);
    return mesh;
}

std::shared_ptr<vek::FaceVertexMesh> generateCylinder(double radius, double height, int segments)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    // The clamp keeps a negative segment count from becoming a huge unsigned size. Eight segments
    // reserve 20 places for the 18 points added.
    mesh->Reserve(static_cast<std::size_t>(std::max(0, 2 * segments + 4)));
    const float bottomZ = 0.0f;
    const auto topZ = static_cast<float>(height);
    const auto rimRadius = static_cast<float>(radius);

    const std::uint32_t bottomCentre = mesh->AddPoint(vek::Point<float, 3>(0.0f, 0.0f, bottomZ));
    const std::uint32_t topCentre = mesh->AddPoint(vek::Point<float, 3>(0.0f, 0.0f, topZ));
    const std::uint32_t firstBottom = mesh->AddPoint(vek::Point<float, 3>(rimRadius, 0.0f, bottomZ));
    const std::uint32_t firstTop = mesh->AddPoint(vek::Point<float, 3>(rimRadius, 0.0f, topZ));

    // Closes one wedge with a bottom, a top and two side triangles. The top one lists its rim
    // points in the opposite order to the bottom one, so that the two caps face away from each
    // other.
    auto linkRims = [&](std::uint32_t previousBottom, std::uint32_t previousTop, std::uint32_t nextBottom,
                        std::uint32_t nextTop) {
        mesh->AddTriangle(bottomCentre, previousBottom, nextBottom);
        mesh->AddTriangle(topCentre, nextTop, previousTop);
        mesh->AddTriangle(previousBottom, previousTop, nextBottom);
        mesh->AddTriangle(previousTop, nextTop, nextBottom);
    };

    // Walking the rim from angle 0 towards decreasing angles makes the triangle order above face outwards.
    const float step = 6.2831855f / static_cast<float>(segments);
    std::uint32_t previousBottom = firstBottom;
    std::uint32_t previousTop = firstTop;
    // Angle 0 is already present as the first pair, so k stops at 1. Four segments visit 270, 180
    // and 90 degrees, which gives 2 centres and 4 rim pairs, 10 points in all.
    for (int k = segments - 1; k >= 1; --k) {
        const float angle = static_cast<float>(k) * step;
        const float x = std::cos(angle) * rimRadius;
        const float y = std::sin(angle) * rimRadius;
        const std::uint32_t nextBottom = mesh->AddPoint(vek::Point<float, 3>(x, y, bottomZ));
        const std::uint32_t nextTop = mesh->AddPoint(vek::Point<float, 3>(x, y, topZ));
        linkRims(previousBottom, previousTop, nextBottom, nextTop);
        previousBottom = nextBottom;
        previousTop = nextTop;
    }
    // The last wedge returns to the first pair instead of adding points at a full turn, so the
    // seam shares its vertices and has no rounding gap.
    linkRims(previousBottom, previousTop, firstBottom, firstTop);
    return mesh;
}

} // namespace VekComponents

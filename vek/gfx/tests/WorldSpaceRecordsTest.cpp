/*
 * Checks the value types that tie a geometry buffer or a volume to a world transform, clip planes
 * and face orientations. The tests cover refused null pointers, copies that share what they point
 * to, and orientation flags built from raw bits.
 */
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/WorldSpaceFaces.h"
#include "vek/gfx/WorldSpaceVolume.h"

#include "MessageOf.h"
#include "StubGeometryBuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using vek::FaceOrientation;
using vek::Flags;
using vek::Matrix;
using vek::UserClipPlanes;
using vek::WorldSpaceFaces;
using vek::WorldSpaceGeometry;
using VekGfxTests::MessageOf;

TEST(WorldSpaceRecords, NullBufferOrVolumeIsRefused)
{
    // The planes are valid here, so the null buffer alone accounts for the message.
    EXPECT_EQ("ip_geometry cannot be a null pointer", MessageOf<std::invalid_argument>([] {
                  WorldSpaceGeometry(nullptr, Matrix<float>(), UserClipPlanes::Create());
              }));
    EXPECT_EQ("ip_volume cannot be a null pointer",
              MessageOf<std::invalid_argument>([] { vek::WorldSpaceVolume(nullptr, Matrix<float>()); }));
}

TEST(WorldSpaceRecords, CopiesShareBufferAndPlanes)
{
    auto const p_buffer = std::make_shared<VekGfxTests::StubGeometryBuffer>();
    auto const p_planes = UserClipPlanes::Create();
    Matrix<float> const world = Matrix<float>::Translate(1.0f, 2.0f, 3.0f);
    WorldSpaceFaces const faces(WorldSpaceGeometry(p_buffer, world, p_planes), FaceOrientation::Back);

    WorldSpaceFaces const copy = faces;
    // Buffer and planes are compared as pointers, the transform by its values.
    EXPECT_EQ(p_buffer, copy.GetGeometry().GetGeometryBuffer());
    EXPECT_EQ(p_planes, copy.GetGeometry().GetUserClipPlanes());
    EXPECT_EQ(world.GetMatrix(), copy.GetGeometry().GetWorldTransform().GetMatrix());
    // Added after the copy was made, through the test's own pointer. Both records must then count
    // one plane; a record with planes of its own would still count zero.
    p_planes->Add(vek::Plane<float>(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(1u, faces.GetGeometry().GetUserClipPlanes()->GetNumPlanes());
    EXPECT_EQ(1u, copy.GetGeometry().GetUserClipPlanes()->GetNumPlanes());

    // Null planes are accepted, unlike a null buffer, and come back as null.
    WorldSpaceGeometry const unclipped(p_buffer, world, nullptr);
    EXPECT_EQ(nullptr, unclipped.GetUserClipPlanes());
}

TEST(WorldSpaceRecords, OrientationsNameBothOrNoFaces)
{
    WorldSpaceGeometry const geometry(std::make_shared<VekGfxTests::StubGeometryBuffer>(), Matrix<float>(), nullptr);
    // Raw bits 3 must read as both sides, and masking them with one side must give that side
    // alone.
    WorldSpaceFaces const both(geometry, Flags<FaceOrientation>(3u));
    EXPECT_EQ(FaceOrientation::Front | FaceOrientation::Back, both.GetOrientations());
    EXPECT_EQ(Flags<FaceOrientation>(FaceOrientation::Front), both.GetOrientations() & FaceOrientation::Front);
    // No side at all is a legal value as well.
    WorldSpaceFaces const none(geometry, Flags<FaceOrientation>(0u));
    EXPECT_EQ(Flags<FaceOrientation>(), none.GetOrientations() & (FaceOrientation::Front | FaceOrientation::Back));
}

} // namespace

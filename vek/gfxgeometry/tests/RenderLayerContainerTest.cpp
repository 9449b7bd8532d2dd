/*
 * Checks the containers that bundle a required normal layer with optional color, texture and
 * scalar layers, in a per-vertex and a per-corner form. The available attributes follow from which
 * pointers are set, so adding or clearing a layer changes the flags without a separate step. A
 * null normal layer is refused by constructors, factories and the setter alike, whereas a null
 * optional layer just counts as absent. Copies share their layers, which the last test observes
 * through reference counts.
 */
#include "vek/gfxgeometry/CreateRenderData.h"

#include "Fixtures.h"

#include "VekMesh3D/TIndexedLayer.h"
#include "VekUtility/Optional.h"
#include "vek/gfx/tests/AttributeLetters.h"

#include <gtest/gtest.h>

namespace {

using namespace vek;
using GeometrySourcesTests::MessageOf;

using VINormalsLayer = TIndexedLayer<Vector<float, 3>>;
using TINormalsLayer = TIndexedLayer<std::array<Vector<float, 3>, 3>>;

using VekGfxTests::C;
using VekGfxTests::N;
using VekGfxTests::S;
using VekGfxTests::T;

TEST(RenderLayerContainer, FactoriesReportNormalPlusEachNonNullLayer)
{
    auto const vi = std::make_shared<VINormalsLayer>(4);
    auto const ti = std::make_shared<TINormalsLayer>(2);
    struct Case
    {
        Flags<VertexAttribute> available;
        Flags<VertexAttribute> expected;
    };
    // The null layers are typed shared pointers, so the type still selects the factory for that
    // kind of layer. Such a null must give the same flags as leaving the layer out.
    Case const cases[] = {
        {VIRenderLayerContainer(vi).GetAvailableRenderData(), N},
        {CreateRenderData(vi).GetAvailableRenderData(), N},
        {CreateRenderData(std::unique_ptr<VINormals>(new VINormalsLayer(4))).GetAvailableRenderData(), N},
        {CreateRenderData(vi, std::make_shared<TIndexedLayer<Color>>(4)).GetAvailableRenderData(), N | C},
        {CreateRenderData(vi, std::make_shared<TIndexedLayer<Vector<float, 2>>>(4)).GetAvailableRenderData(), N | T},
        {CreateRenderData(vi, std::make_shared<TIndexedLayer<float>>(4)).GetAvailableRenderData(), N | S},
        {CreateRenderData(vi, std::shared_ptr<TIIndexedLayer<Vector<float, 2>>>()).GetAvailableRenderData(), N},
        {CreateRenderData(vi, std::shared_ptr<TIIndexedLayer<Color>>()).GetAvailableRenderData(), N},
        {CreateRenderData(ti).GetAvailableRenderData(), N},
        {CreateRenderData(std::unique_ptr<TINormals>(new TINormalsLayer(2))).GetAvailableRenderData(), N},
        {CreateRenderData(ti, std::make_shared<TIndexedLayer<std::array<Color, 3>>>(2)).GetAvailableRenderData(),
         N | C},
        {CreateRenderData(ti, std::make_shared<TIndexedLayer<std::array<Vector<float, 2>, 3>>>(2))
             .GetAvailableRenderData(),
         N | T},
        {CreateRenderData(ti, std::make_shared<TIndexedLayer<std::array<float, 3>>>(2)).GetAvailableRenderData(),
         N | S},
        {CreateRenderData(ti, std::shared_ptr<TIIndexedLayer<std::array<float, 3>>>()).GetAvailableRenderData(), N},
    };
    // Many rows expect the same flags, so the index in the message is needed to tell which one
    // failed.
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(cases[index].expected, cases[index].available) << "case " << index;
    // This pins the number behind the normal flag, which comparing flags with flags would not
    // notice changing.
    EXPECT_EQ(2u, CreateRenderData(vi).GetAvailableRenderData().GetBits());

    // The texture layer the loader did not find stays null.
    auto const withoutTexcoords = CreateRenderData(vi, std::shared_ptr<TIIndexedLayer<Vector<float, 2>>>());
    EXPECT_EQ(nullptr, withoutTexcoords.GetTexcoordLayer());
    EXPECT_EQ(vi, withoutTexcoords.GetNormalLayer());
}

TEST(RenderLayerContainer, NullNormalLayerIsRefusedEverywhere)
{
    std::string const message = "Normal layer cannot be nullptr";
    // Named and typed null pointers choose between the per-vertex and the per-corner overloads.
    std::shared_ptr<VINormals> const noVI;
    std::shared_ptr<TINormals> const noTI;
    // The braces matter: with parentheses this statement would declare a new variable called noVI
    // instead of constructing a container from the null pointer.
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { VIRenderLayerContainer{noVI}; }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { TIRenderLayerContainer{noTI}; }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { CreateRenderData(noVI); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { CreateRenderData(std::unique_ptr<VINormals>()); }));
    // A valid second layer must not hide the missing normals, so each two-layer factory is tried
    // with one.
    EXPECT_EQ(message, MessageOf<std::invalid_argument>(
                           [&] { CreateRenderData(noVI, std::make_shared<TIndexedLayer<Color>>(1)); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>(
                           [&] { CreateRenderData(noVI, std::make_shared<TIndexedLayer<Vector<float, 2>>>(1)); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>(
                           [&] { CreateRenderData(noVI, std::make_shared<TIndexedLayer<float>>(1)); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { CreateRenderData(noTI); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { CreateRenderData(std::unique_ptr<TINormals>()); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>(
                           [&] { CreateRenderData(noTI, std::make_shared<TIndexedLayer<std::array<Color, 3>>>(1)); }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] {
                  CreateRenderData(noTI, std::make_shared<TIndexedLayer<std::array<Vector<float, 2>, 3>>>(1));
              }));
    EXPECT_EQ(message, MessageOf<std::invalid_argument>(
                           [&] { CreateRenderData(noTI, std::make_shared<TIndexedLayer<std::array<float, 3>>>(1)); }));

    auto const kept = std::make_shared<VINormalsLayer>(3);
    VIRenderLayerContainer container(kept);
    // The refusal must come before the assignment, so that a failed call leaves the container with
    // the layer it had.
    EXPECT_EQ(message, MessageOf<std::invalid_argument>([&] { container.SetNormalLayer(nullptr); }));
    EXPECT_EQ(kept, container.GetNormalLayer());
    auto const replacement = std::make_shared<VINormalsLayer>(3);
    container.SetNormalLayer(replacement);
    EXPECT_EQ(replacement, container.GetNormalLayer());
}

TEST(RenderLayerContainer, NullOptionalLayerWithdrawsItsFlag)
{
    TIRenderLayerContainer container(std::make_shared<TINormalsLayer>(1));
    container.SetColorLayer(std::make_shared<TIndexedLayer<std::array<Color, 3>>>(1));
    container.SetScalarLayer(std::make_shared<TIndexedLayer<std::array<float, 3>>>(1));
    EXPECT_EQ(N | C | S, container.GetAvailableRenderData());
    // Clearing color must withdraw that flag alone, with scalars still reported afterwards.
    container.SetColorLayer(nullptr);
    EXPECT_EQ(N | S, container.GetAvailableRenderData());
    EXPECT_EQ(nullptr, container.GetColorLayer());
}

TEST(RenderLayerContainer, CopiesShareLayersAndEmptyOptionalReleasesThem)
{
    auto const normals = std::make_shared<VINormalsLayer>(2);
    optional<VIRenderLayerContainer> engaged = CreateRenderData(normals);
    optional<VIRenderLayerContainer> const copy = engaged;
    EXPECT_EQ(normals, copy->GetNormalLayer());
    // The three owners are the local pointer and the containers in engaged and copy. Copying a
    // container copies its pointers, not the layer data.
    EXPECT_EQ(3, normals.use_count());
    optional<VIRenderLayerContainer> const empty;
    // Assigning an empty optional destroys the container held by engaged and gives up its share of
    // the layer. The count falls from 3 to 2, as copy keeps its own.
    engaged = empty;
    EXPECT_FALSE(engaged.has_value());
    EXPECT_EQ(2, normals.use_count());
}

} // namespace

#include "vek/gfx/MetalMaterialDrawingProgram.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/Internal/MemoryImageSource.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/math3d/Matrix.h"

#include "FakeProgramTest.h"
#include "MessageOf.h"

#include "TestLights.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace vek;
using VekGfxTests::DeviceGeometry;
using VekGfxTests::MessageOf;

using VekGfxTests::Lights;

std::shared_ptr<IImageSource> OnePixelImage()
{
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::make_unique<unsigned char[]>(4), 4, 4);
}

std::shared_ptr<MetalMaterialDescription> MetalWith(EnvironmentMap const& i_map)
{
    auto material = MetalMaterialDescription::Create();
    material->SetEnvironmentMap(i_map);
    return material;
}

class MetalMaterialDrawingProgramTest : public VekGfxTests::FakeProgramTest
{
protected:
    std::shared_ptr<DeviceGeometry> mp_deviceGeometry = std::make_shared<DeviceGeometry>(mp_device);
    std::shared_ptr<ResourceLibrary> mp_resources = ResourceLibrary::Create(mp_device);
};

TEST_F(MetalMaterialDrawingProgramTest, SignaturesAndHandledMaterials)
{
    EXPECT_EQ("Metal,Env=LongLat,Lights=2",
              MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType::LongLat, 2));
    EXPECT_EQ("Metal,Env=Black,Lights=0",
              MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType::Black, 0));
    EXPECT_EQ("Metal,Env=CubeMap,Lights=1",
              MetalMaterialDrawingProgram::GetProgramSignature(EnvironmentMapType::CubeMap, 1));
    auto const bad = static_cast<EnvironmentMapType>(3);
    EXPECT_EQ("unexpected EnvironmentMapType",
              MessageOf<std::runtime_error>([&] { MetalMaterialDrawingProgram::GetProgramSignature(bad, 1); }));
    EXPECT_EQ("unexpected EnvironmentMapType",
              MessageOf<std::runtime_error>([&] { MetalMaterialDrawingProgram::Create(mp_device, bad, 1); }));

    auto const longLat = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 1);
    EXPECT_TRUE(m_gl.GetCalls().empty()) << "creating a program compiles nothing";
    EXPECT_TRUE(longLat->HandlesMaterial(*MetalWith(EnvironmentMap(OnePixelImage()))));
    EXPECT_FALSE(longLat->HandlesMaterial(*MetalMaterialDescription::Create()));
    auto const side = OnePixelImage();
    CubeMapSourceBase<true> const cube(side, side, side, side, side, side);
    EXPECT_FALSE(longLat->HandlesMaterial(*MetalWith(EnvironmentMap(cube))));
    EXPECT_FALSE(longLat->HandlesMaterial(*PhongMaterialDescription::Create()));

    DrawingProgramLibrary library(mp_device);
    auto const found = library.GetDrawingProgram(*MetalWith(EnvironmentMap(OnePixelImage())), *Lights(2));
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<MetalMaterialDrawingProgram>(found));
    EXPECT_EQ("Metal,Env=LongLat,Lights=2", found->GetSignature());
}

TEST_F(MetalMaterialDrawingProgramTest, BlackBindsNothingAndRefusesAWorldWithoutInverse)
{
    auto const program = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::Black, 0);
    m_gl.ClearCalls();
    program->Run(mp_deviceGeometry, mp_resources, *MetalMaterialDescription::Create(), *Lights(0));
    ASSERT_EQ(1u, mp_deviceGeometry->sent.size());
    EXPECT_EQ(VertexAttribute::Position3D | VertexAttribute::Normal, mp_deviceGeometry->sent[0]);
    EXPECT_EQ(0u, m_gl.CountCalls("glBindTexture"));

    mp_device->SetWorld(Matrix<float>::Scale(0.0f, 0.0f, 0.0f));
    EXPECT_EQ("GetNormalTransform assumes an invertible matrix", MessageOf<std::domain_error>([&] {
                  program->Run(mp_deviceGeometry, mp_resources, *MetalMaterialDescription::Create(), *Lights(0));
              }));
}

TEST_F(MetalMaterialDrawingProgramTest, EnvironmentTexturesAreSharedThroughTheCaches)
{
    auto const longLat = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::LongLat, 0);
    auto const image = OnePixelImage();
    for (int i = 0; i < 2; ++i)
        longLat->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(image)), *Lights(0));
    EXPECT_EQ(1u, m_gl.CountCalls("glGenTextures"));

    auto const cubeMap = MetalMaterialDrawingProgram::Create(mp_device, EnvironmentMapType::CubeMap, 0);
    std::shared_ptr<IImageSource> sides[6];
    for (auto& side : sides)
        side = std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGB8,
                                                                    std::make_unique<unsigned char[]>(3), 3, 3);
    CubeMapSourceBase<true> const cube(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
    CubeMapSourceBase<true> const sameSides(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
    cubeMap->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(cube)), *Lights(0));
    cubeMap->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(sameSides)), *Lights(0));
    EXPECT_EQ(2u, m_gl.CountCalls("glGenTextures"));
    // Swapping two negative sides keeps the hash but is another cube.
    CubeMapSourceBase<true> const swapped(sides[0], sides[3], sides[2], sides[1], sides[4], sides[5]);
    cubeMap->Run(mp_deviceGeometry, mp_resources, *MetalWith(EnvironmentMap(swapped)), *Lights(0));
    EXPECT_EQ(3u, m_gl.CountCalls("glGenTextures"));
}

} // namespace

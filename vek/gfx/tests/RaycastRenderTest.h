#pragma once

#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include "ColumnVolumeSource.h"
#include "ConstantVolumeSource.h"
#include "OffscreenRenderTest.h"

#include <VekUtility/SizeVoxels.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace VekGfxTests {

// Ray casting a 10 mm cube of 8³ voxels that fills the view (identity world, view and projection) between entry
// and exit depth textures cleared to constants, through one-row transfer functions of one colour.
class RaycastRenderTest : public OffscreenRenderTest
{
protected:
    static constexpr unsigned long c_voxels = 8;
    static constexpr float c_boxMm = 10.0f;

    // The ramp volume's value of a column: 30 grey values per voxel, 240/255 per texture-coordinate unit.
    static unsigned char Ramp(unsigned long i_column) { return static_cast<unsigned char>(20 + 30 * i_column); }
    // The ramp's gradient makes the shading weight 0.5 clamp(0.25 |G|, 0, 1).
    static float RampShadingWeight() { return 0.5f * 0.25f * 240.0f / 255.0f; }

    static std::shared_ptr<vek::IImageSource> TransferImage(Rgba const& i_color)
    {
        std::size_t const bytes = 256 * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        for (std::size_t i = 0; i < bytes; ++i)
            pixels[i] = static_cast<unsigned char>(i_color[i % 4]);
        return std::make_shared<vek::MemoryImageSource<unsigned char[]>>(
            vek::SizePixels(256, 1), false, vek::KnownPixelFormat::RGBA8, std::move(pixels), bytes, 256 * 4);
    }

    std::shared_ptr<vek::Texture2D> Transfer(Rgba const& i_color)
    {
        return vek::Texture2D::Create(mp_device, *TransferImage(i_color), false);
    }

    std::shared_ptr<vek::Texture3D> ConstantVolume(unsigned char i_value)
    {
        return vek::Texture3D::Create(
            mp_device, ConstantVolumeSource(vek::SizeVoxels(c_voxels, c_voxels, c_voxels), i_value), false);
    }

    std::shared_ptr<vek::Texture3D> RampVolume()
    {
        return vek::Texture3D::Create(mp_device,
                                      ColumnVolumeSource(vek::SizeVoxels(c_voxels, c_voxels, c_voxels), Ramp), false);
    }

    static vek::Rect<float, 3> Box()
    {
        return vek::Rect<float, 3>(vek::Point<float, 3>(), vek::Vector<float, 3>(c_boxMm, c_boxMm, c_boxMm));
    }

    // From normalized device coordinates to the texture coordinates of the cube.
    static vek::Matrix<float> ModelToTexture()
    {
        return vek::Matrix<float>::Translate(0.5f, 0.5f, 0.5f) * vek::Matrix<float>::Scale(0.5f);
    }

    // The closed form of the program's loop over one sample colour, scaled by a shading factor, between two
    // window depths: opacity a' = 1 - (1 - a)^step_mm composited front to back until it exceeds 0.95; 0 to 255.
    static std::array<float, 4> Composite(Rgba const& i_color, float i_shading, float i_entry, float i_exit,
                                          double i_factor)
    {
        float const stepMm = static_cast<float>(c_boxMm / c_voxels * i_factor);
        float const stepTex = stepMm / c_boxMm;
        int const steps = static_cast<int>(std::ceil((i_exit - i_entry) / stepTex));
        float const sampleAlpha = 1.0f - std::pow(1.0f - i_color[3] / 255.0f, stepMm);
        std::array<float, 4> result{0, 0, 0, 0};
        float alpha = 0.0f;
        for (int i = 0; i < steps && alpha <= 0.95f; ++i) {
            float const weight = (1.0f - alpha) * sampleAlpha;
            for (int channel = 0; channel < 3; ++channel)
                result[channel] += weight * i_shading * i_color[channel];
            alpha += weight;
        }
        result[3] = 255.0f * alpha;
        return result;
    }

    static void ExpectNear(std::array<float, 4> const& i_expected, Rgba const& i_pixel, float i_tolerance)
    {
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(i_expected[channel], i_pixel[channel], i_tolerance) << "channel " << channel;
    }
};

} // namespace VekGfxTests

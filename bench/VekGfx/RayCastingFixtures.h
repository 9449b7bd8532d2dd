/*
 * Inputs for ray casting made in code: a volume whose voxels are computed row by row as they are
 * written to a stream, and a texture filled with one colour.
 */
#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/Texture2D.h"

#include <VekUtility/SizeVoxels.h>

#include <memory>
#include <ostream>
#include <vector>

namespace VekGfxBench {

// A ball of density rising towards its centre in a cube of voxels.
class BallVolume : public vek::IVolumeSource
{
public:
    explicit BallVolume(unsigned long i_size) : m_size(i_size) {}
    vek::SizeVoxels GetSize() const override { return vek::SizeVoxels(m_size, m_size, m_size); }

protected:
    void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const override
    {
        // The row has the full stride, so bytes beyond the voxels stay 0; the stride must be at
        // least the edge length.
        std::vector<char> row(i_row_stride, 0);
        // Signed, because x - c is negative in the lower half.
        long const n = static_cast<long>(m_size);
        long const c = n / 2;
        for (long slice = 0; slice < n; ++slice)
            for (long y = 0; y < n; ++y) {
                for (long x = 0; x < n; ++x) {
                    long const d2 = (x - c) * (x - c) + (y - c) * (y - c) + (slice - c) * (slice - c);
                    // With n = 256, c is 128: the centre gets 255, a voxel 64 away gets 255 - 63 =
                    // 192, and one 128 away gets 0. For an edge of 1, c is 0 and the test fails,
                    // so nothing is divided by zero.
                    row[std::size_t(x)] = static_cast<char>(d2 < c * c ? 255 - 255 * d2 / (c * c) : 0);
                }
                o_stream.write(row.data(), static_cast<std::streamsize>(row.size()));
            }
    }

private:
    unsigned long m_size;
};

// A square RGBA8 texture of one colour: the red and alpha given, green 128, blue 64.
inline std::shared_ptr<vek::Texture2D> UniformTexture(std::shared_ptr<vek::Device> const& ip_device,
                                                      unsigned long i_size, unsigned char i_red, unsigned char i_alpha)
{
    // RGBA8 takes 4 bytes per pixel: 512 x 512 pixels give 1,048,576 bytes.
    std::size_t const bytes = i_size * i_size * 4;
    auto pixels = std::make_unique<unsigned char[]>(bytes);
    for (std::size_t i = 0; i < i_size * i_size; ++i) {
        pixels[4 * i] = i_red;
        pixels[4 * i + 1] = 128;
        pixels[4 * i + 2] = 64;
        pixels[4 * i + 3] = i_alpha;
    }
    vek::MemoryImageSource<unsigned char[]> const source(
        vek::SizePixels(i_size, i_size), false, vek::KnownPixelFormat::RGBA8, std::move(pixels), bytes, i_size * 4);
    return vek::Texture2D::Create(ip_device, source, false);
}

} // namespace VekGfxBench

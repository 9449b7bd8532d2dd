#pragma once

#include "vek/gfx/DVRMode.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/scenegraph/Volume.h"

#include "BoxTriangleSource.h"
#include "ConstantVolumeSource.h"

#include <VekUtility/SizeVoxels.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

namespace VekGfxTests {

// A cube of n³ voxels: 255 inside the centred ball of the given radius (a fraction of the edge), 0 outside.
class SphereVolumeSource : public vek::IVolumeSource
{
public:
    SphereVolumeSource(unsigned long i_n, float i_radius) : m_n(i_n), m_radius(i_radius) {}
    vek::SizeVoxels GetSize() const override { return vek::SizeVoxels(m_n, m_n, m_n); }

protected:
    void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const override
    {
        std::vector<char> row(i_row_stride, 0);
        auto const centred = [this](unsigned long i) { return (static_cast<float>(i) + 0.5f) / m_n - 0.5f; };
        for (unsigned long z = 0; z < m_n; ++z)
            for (unsigned long y = 0; y < m_n; ++y) {
                for (unsigned long x = 0; x < m_n; ++x) {
                    float const r2 = centred(x) * centred(x) + centred(y) * centred(y) + centred(z) * centred(z);
                    row[x] = static_cast<char>(r2 < m_radius * m_radius ? 255 : 0);
                }
                o_stream.write(row.data(), static_cast<std::streamsize>(row.size()));
            }
    }

private:
    unsigned long m_n;
    float m_radius;
};

// A one-row RGBA8 transfer function of the given entries, spread over the grey values.
inline std::shared_ptr<vek::IImageSource> TransferFunction(std::vector<std::array<unsigned char, 4>> const& i_entries)
{
    std::size_t const bytes = 4 * i_entries.size();
    auto pixels = std::make_unique<unsigned char[]>(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        pixels[i] = i_entries[i / 4][i % 4];
    return std::make_shared<vek::MemoryImageSource<unsigned char[]>>(
        vek::SizePixels(i_entries.size(), 1), false, vek::KnownPixelFormat::RGBA8, std::move(pixels), bytes, bytes);
}

// A volume node filling the box [-h, h]³ (physical bounds and hull alike), cast unshaded through a transfer
// function that is clear below mid-grey and translucent red above.
inline std::shared_ptr<vek::scenegraph::Volume> BoxedVolume(std::shared_ptr<vek::IVolumeSource> ip_source,
                                                            float i_half = 0.5f)
{
    vek::Point<float, 3> const low(-i_half, -i_half, -i_half);
    vek::Point<float, 3> const high(i_half, i_half, i_half);
    auto node = vek::scenegraph::Volume::Create(std::move(ip_source), vek::Rect<float, 3>(low, high - low),
                                                std::make_shared<BoxTriangleSource>(low, high));
    node->SetRaycastMode(std::make_shared<vek::DVRMode>(TransferFunction({{0, 0, 0, 0}, {255, 0, 0, 128}}),
                                                        vek::DVRMode::IlluminationMode::Unshaded, 1.0));
    return node;
}

} // namespace VekGfxTests

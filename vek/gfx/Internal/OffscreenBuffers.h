#pragma once

#include <VekUtility/SizePixels.h>

namespace vek {

class GeometryBuffer;
class Texture2D;

// The storage of a render pass's off-screen buffers grows in whole 64-pixel steps, so that resizing a view
// within a step reallocates nothing: 64 up to an extent of 64, otherwise (extent / 64 + 1) * 64 per axis.
inline SizePixels GetOffscreenAllocationSize(SizePixels const& i_working)
{
    auto const grow = [](unsigned long i_extent) {
        int const extent = static_cast<int>(i_extent);
        return static_cast<unsigned long>(extent <= 64 ? 64 : (extent / 64 + 1) * 64);
    };
    return SizePixels(grow(i_working.GetWidth()), grow(i_working.GetHeight()));
}

// Texture2D::Resize in place; a failed reallocation throws std::runtime_error "Texture2D allocation failed!".
void ResizeOffscreenTexture(Texture2D& io_texture, SizePixels const& i_working, SizePixels const& i_allocation);

// Loads the full-screen quad whose texture coordinates reach the working part of the allocation.
void LoadFullscreenQuad(GeometryBuffer& io_quad, SizePixels const& i_working, SizePixels const& i_allocation);

} // namespace vek

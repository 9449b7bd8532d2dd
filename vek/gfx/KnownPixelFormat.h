#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Flags.h"

#include <cstdint>

namespace vek {

// Every pixel layout the engine stores, renders into or reads back. Values above 7 are invalid.
enum class KnownPixelFormat : std::uint32_t
{
    None = 0,
    RGB8 = 1,
    RGBA8 = 2,
    Depth16 = 3,
    Depth32 = 4,
    Depth24Stencil8 = 5,
    R8 = 6,
    Grayscale8 = 7,
};

enum class TextureChannel : std::uint32_t
{
    Red = 1,
    Green = 2,
    Blue = 4,
    Alpha = 8,
    Depth = 16,
    Stencil = 32,
    Gray = 128,
};

// An OpenGL format with its component type, as glTexImage2D and glReadPixels take them.
struct GLPixelTransfer
{
    unsigned int format = 0;
    unsigned int type = 0;
};

// These throw std::invalid_argument for a value above 7.
VEKGFX_EXPORT bool IsColorRenderable(KnownPixelFormat i_format);
VEKGFX_EXPORT bool IsDepthRenderable(KnownPixelFormat i_format);
VEKGFX_EXPORT bool IsStencilRenderable(KnownPixelFormat i_format);
VEKGFX_EXPORT bool IsGrayscale(KnownPixelFormat i_format);
VEKGFX_EXPORT unsigned int GetBytesPerPixel(KnownPixelFormat i_format);
VEKGFX_EXPORT Flags<TextureChannel> GetTextureChannels(KnownPixelFormat i_format);
VEKGFX_EXPORT GLPixelTransfer GetGLReadBackFormat(KnownPixelFormat i_format);

// These give 0 for None and for invalid values, so that OpenGL refuses the allocation. Textures use the
// unsized base format both as internal format and as data format.
VEKGFX_EXPORT GLPixelTransfer GetGLTextureFormat(KnownPixelFormat i_format);
VEKGFX_EXPORT unsigned int GetGLRenderBufferFormat(KnownPixelFormat i_format);

} // namespace vek

VEK_FLAG_ENUM(vek::TextureChannel)

/*
 * Answers all questions about a pixel format from one constant table, indexed by the format's
 * value. FindRow gives null for a value beyond the table. Most queries go through CheckedRow,
 * which turns that null into an exception, while the two that supply allocation formats return
 * zeros instead.
 */
#include "vek/gfx/KnownPixelFormat.h"

#include <GL/glcorearb.h>

#include <stdexcept>

namespace vek {

namespace {

// The rows are filled by position, so moving or inserting a field here means changing each row of
// the table in the same way.
struct FormatRow
{
    GLPixelTransfer texture;
    unsigned int renderBuffer;
    GLPixelTransfer readBack;
    unsigned int bytesPerPixel;
    Flags<TextureChannel>::Bits channels;
    bool colorRenderable;
    bool depthRenderable;
    bool stencilRenderable;
};

// These must equal the TextureChannel values, because GetTextureChannels turns a row's bits into
// flags without translating them. RGB8, for example, stores 1 + 2 + 4 = 7.
constexpr Flags<TextureChannel>::Bits kRed = 1, kGreen = 2, kBlue = 4, kAlpha = 8, kDepth = 16, kStencil = 32,
                                      kGray = 128;

// Indexed by the format's value.
FormatRow const kFormats[] = {
    {{0, 0}, 0, {0, 0}, 0, 0, false, false, false},
    {{GL_RGB, GL_UNSIGNED_BYTE}, GL_RGB8, {GL_RGB, GL_UNSIGNED_BYTE}, 3, kRed | kGreen | kBlue, true, false, false},
    {{GL_RGBA, GL_UNSIGNED_BYTE},
     GL_RGBA8,
     {GL_RGBA, GL_UNSIGNED_BYTE},
     4,
     kRed | kGreen | kBlue | kAlpha,
     true,
     false,
     false},
    {{GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
     GL_DEPTH_COMPONENT16,
     {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
     2,
     kDepth,
     false,
     true,
     false},
    {{GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
     GL_DEPTH_COMPONENT32,
     {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
     4,
     kDepth,
     false,
     true,
     false},
    {{GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
     GL_DEPTH24_STENCIL8,
     {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
     4,
     kDepth | kStencil,
     false,
     true,
     true},
    {{GL_RED, GL_UNSIGNED_BYTE}, GL_R8, {GL_RED, GL_UNSIGNED_BYTE}, 1, kRed, true, false, false},
    {{GL_RED, GL_UNSIGNED_BYTE}, GL_R8, {GL_RED, GL_UNSIGNED_BYTE}, 1, kGray, false, false, false},
};

// Follows the table, so an appended row becomes valid at once. With eight rows, 7 is the last
// valid value.
constexpr std::uint32_t kFormatCount = sizeof(kFormats) / sizeof(kFormats[0]);

FormatRow const* FindRow(KnownPixelFormat i_format)
{
    auto const value = static_cast<std::uint32_t>(i_format);
    return value < kFormatCount ? &kFormats[value] : nullptr;
}

FormatRow const& CheckedRow(KnownPixelFormat i_format)
{
    FormatRow const* row = FindRow(i_format);
    // None has a row of its own and passes this check, so queries about it return false or zeros
    // rather than throw.
    if (!row)
        throw std::invalid_argument("Invalid value for KnownPixelFormat or incomplete switch!");
    return *row;
}

} // namespace

bool IsColorRenderable(KnownPixelFormat i_format)
{
    return CheckedRow(i_format).colorRenderable;
}

bool IsDepthRenderable(KnownPixelFormat i_format)
{
    return CheckedRow(i_format).depthRenderable;
}

bool IsStencilRenderable(KnownPixelFormat i_format)
{
    return CheckedRow(i_format).stencilRenderable;
}

bool IsGrayscale(KnownPixelFormat i_format)
{
    // R8 and Grayscale8 use the same OpenGL formats and differ in their channel bits: R8 holds 1,
    // and 1 & 128 is 0, while Grayscale8 holds 128 itself.
    return (CheckedRow(i_format).channels & kGray) != 0;
}

unsigned int GetBytesPerPixel(KnownPixelFormat i_format)
{
    return CheckedRow(i_format).bytesPerPixel;
}

Flags<TextureChannel> GetTextureChannels(KnownPixelFormat i_format)
{
    return Flags<TextureChannel>(CheckedRow(i_format).channels);
}

GLPixelTransfer GetGLReadBackFormat(KnownPixelFormat i_format)
{
    return CheckedRow(i_format).readBack;
}

GLPixelTransfer GetGLTextureFormat(KnownPixelFormat i_format)
{
    FormatRow const* row = FindRow(i_format);
    // The empty value has format and type 0, the same pair as the row for None, so callers need
    // only one test for both cases.
    return row ? row->texture : GLPixelTransfer{};
}

unsigned int GetGLRenderBufferFormat(KnownPixelFormat i_format)
{
    FormatRow const* row = FindRow(i_format);
    return row ? row->renderBuffer : 0;
}

} // namespace vek

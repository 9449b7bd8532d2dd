/*
 * Pins down the lookup tables that translate the engine's pixel formats and comparison functions
 * into GL constants, and the wish list that records which formats a driver has confirmed. A table
 * of expected answers drives the lookups for the valid formats; separate tests feed in values
 * outside the enumerations, where some lookups throw and others fall back to a fixed answer. That
 * split is part of the contract checked here.
 */
#include "vek/gfx/CompareFunc.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/PixelFormats.h"

#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using vek::KnownPixelFormat;

// One row of expected answers. A zero in the three GL fields means that there is no GL format to
// allocate, as for None.
struct FormatCase
{
    KnownPixelFormat format;
    unsigned bytesPerPixel;
    unsigned channels;
    bool color;
    bool depth;
    bool stencil;
    bool grayscale;
    unsigned textureFormat;
    unsigned textureType;
    unsigned renderBufferFormat;
};

// The channels column holds flag bits, so formats add up: RGB8 has 1 + 2 + 4 = 7, RGBA8 adds 8 for
// 15, and the packed depth and stencil format has 16 + 32 = 48. R8 and Grayscale8 share their GL
// formats and differ in the channel bit and in being colour renderable or grayscale.
FormatCase const kFormatCases[] = {
    {KnownPixelFormat::None, 0, 0, false, false, false, false, 0, 0, 0},
    {KnownPixelFormat::RGB8, 3, 7, true, false, false, false, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8},
    {KnownPixelFormat::RGBA8, 4, 15, true, false, false, false, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8},
    {KnownPixelFormat::Depth16, 2, 16, false, true, false, false, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
     GL_DEPTH_COMPONENT16},
    {KnownPixelFormat::Depth32, 4, 16, false, true, false, false, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
     GL_DEPTH_COMPONENT32},
    {KnownPixelFormat::Depth24Stencil8, 4, 48, false, true, true, false, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
     GL_DEPTH24_STENCIL8},
    {KnownPixelFormat::R8, 1, 1, true, false, false, false, GL_RED, GL_UNSIGNED_BYTE, GL_R8},
    {KnownPixelFormat::Grayscale8, 1, 128, false, false, false, true, GL_RED, GL_UNSIGNED_BYTE, GL_R8},
};

TEST(KnownPixelFormat, EachFormatHasItsSizeChannelsRenderabilityAndGLFormats)
{
    for (FormatCase const& c : kFormatCases) {
        // The rows share the same expectations, so the numeric format in the trace is what
        // identifies the failing one.
        SCOPED_TRACE(static_cast<unsigned>(c.format));
        EXPECT_EQ(c.bytesPerPixel, vek::GetBytesPerPixel(c.format));
        EXPECT_EQ(c.channels, vek::GetTextureChannels(c.format).GetBits());
        EXPECT_EQ(c.color, vek::IsColorRenderable(c.format));
        EXPECT_EQ(c.depth, vek::IsDepthRenderable(c.format));
        EXPECT_EQ(c.stencil, vek::IsStencilRenderable(c.format));
        EXPECT_EQ(c.grayscale, vek::IsGrayscale(c.format));
        EXPECT_EQ(c.textureFormat, vek::GetGLTextureFormat(c.format).format);
        EXPECT_EQ(c.textureType, vek::GetGLTextureFormat(c.format).type);
        EXPECT_EQ(c.renderBufferFormat, vek::GetGLRenderBufferFormat(c.format));
        // Read-backs use the texture's data format and type.
        EXPECT_EQ(c.textureFormat, vek::GetGLReadBackFormat(c.format).format);
        EXPECT_EQ(c.textureType, vek::GetGLReadBackFormat(c.format).type);
    }
}

TEST(KnownPixelFormat, ValueEightIsRejectedByLookupsButAllocatesNothing)
{
    auto const invalid = static_cast<KnownPixelFormat>(8);
    // Wrapping the calls in void functions drops their different return types, so that they fit
    // into one array.
    std::function<void()> const rejecting[] = {
        [&] { vek::IsColorRenderable(invalid); },   [&] { vek::IsDepthRenderable(invalid); },
        [&] { vek::IsStencilRenderable(invalid); }, [&] { vek::IsGrayscale(invalid); },
        [&] { vek::GetBytesPerPixel(invalid); },    [&] { vek::GetTextureChannels(invalid); },
        [&] { vek::GetGLReadBackFormat(invalid); },
    };
    for (auto const& lookup : rejecting) {
        try {
            lookup();
            // ADD_FAILURE records the failure without leaving the test, so the remaining lookups
            // are still tried.
            ADD_FAILURE() << "value 8 was accepted";
        } catch (std::invalid_argument const& e) {
            EXPECT_STREQ("Invalid value for KnownPixelFormat or incomplete switch!", e.what());
        }
    }
    // These lookups answer zero, as they do for None, and do not throw. Code that allocates from
    // them can't rely on an exception to catch a bad format.
    EXPECT_EQ(0u, vek::GetGLTextureFormat(invalid).format);
    EXPECT_EQ(0u, vek::GetGLTextureFormat(invalid).type);
    EXPECT_EQ(0u, vek::GetGLRenderBufferFormat(invalid));
}

TEST(PixelFormats, FirstConfirmedFormatStaysBest)
{
    vek::PixelFormats formats({GL_DEPTH32F_STENCIL8, GL_DEPTH24_STENCIL8});
    EXPECT_FALSE(formats.HasConfirmedFormat());
    EXPECT_EQ(0u, formats.GetBestConfirmedFormat());

    // Confirmed in the reverse of the wish list's order: the second entry comes first and stays
    // the best. The order of confirmation decides, not the position in the list, so a caller has
    // to confirm its preferred format first.
    formats.ConfirmFormat(GL_DEPTH24_STENCIL8);
    formats.ConfirmFormat(GL_DEPTH32F_STENCIL8);

    EXPECT_TRUE(formats.HasConfirmedFormat());
    EXPECT_EQ(unsigned(GL_DEPTH24_STENCIL8), formats.GetBestConfirmedFormat());
    EXPECT_EQ((std::vector<unsigned>{GL_DEPTH32F_STENCIL8, GL_DEPTH24_STENCIL8}), formats.GetWishlist());
}

TEST(PixelFormats, ConfirmingAnUnlistedFormatThrowsAndConfirmsNothing)
{
    vek::PixelFormats formats({GL_DEPTH24_STENCIL8});
    try {
        formats.ConfirmFormat(GL_DEPTH_COMPONENT16);
        FAIL() << "an unlisted format was confirmed";
    } catch (std::invalid_argument const& e) {
        EXPECT_STREQ("cannot confirm pixel format that's not part of the wish list", e.what());
    }
    EXPECT_FALSE(formats.HasConfirmedFormat());
}

TEST(CompareFunc, MapsToGLNeverPlusValueAndOutOfRangeToAlways)
{
    EXPECT_EQ(unsigned(GL_NEVER), vek::GetGLCompareFunc(vek::CompareFunc::Never));
    EXPECT_EQ(unsigned(GL_LEQUAL), vek::GetGLCompareFunc(vek::CompareFunc::LessOrEqual));
    // GL numbers its eight comparison functions consecutively from GL_NEVER, 0x0200, so value 4
    // becomes 0x0204, which is GL_GREATER.
    EXPECT_EQ(unsigned(GL_GREATER), vek::GetGLCompareFunc(static_cast<vek::CompareFunc>(4)));
    EXPECT_EQ(unsigned(GL_ALWAYS), vek::GetGLCompareFunc(vek::CompareFunc::Always));
    // Adding 9 would give 0x0209, which is no comparison function, hence the fallback.
    EXPECT_EQ(unsigned(GL_ALWAYS), vek::GetGLCompareFunc(static_cast<vek::CompareFunc>(9)));
}

} // namespace

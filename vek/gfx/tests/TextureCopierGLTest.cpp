/*
 * Draws textures through TextureCopier on a real EGL device and reads the pixels back, and checks
 * the LockedTexture wrapper, partly without any device. Render runs a callback against the
 * offscreen target and returns the resulting pixels, so most expectations either sit inside that
 * callback or compare its result. Quad uploads are observed through the count of glBufferData
 * calls, which tells a reused quad from a reloaded one.
 */
#include "vek/gfx/Device.h"
#include "vek/gfx/LockedTexture.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureCopier.h"

#include "CountingEglDeviceTest.h"
#include "MessageOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace vek;
using VekGfxTests::MessageOf;
using VekGfxTests::Rgba;

// A texture that reports another device than the one holding its GL object.
class ForeignTexture : public ITexture2D
{
public:
    // Both pointers are only stored, so null is accepted here. Apart from GetDevice, each getter
    // dereferences mp_texture and needs a real one.
    ForeignTexture(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<Device> ip_device)
        : mp_texture(std::move(ip_texture)), mp_device(std::move(ip_device))
    {
    }
    std::shared_ptr<Device> GetDevice() const override { return mp_device; }
    KnownPixelFormat GetFormat() const override { return mp_texture->GetFormat(); }
    TextureType GetTextureType() const override { return mp_texture->GetTextureType(); }
    GLTexture& GetInternalTexture() const override { return mp_texture->GetInternalTexture(); }
    SizePixels GetWorkingSize() const override { return mp_texture->GetWorkingSize(); }
    SizePixels GetAllocationSize() const override { return mp_texture->GetAllocationSize(); }
    std::uint32_t GetName() const override { return mp_texture->GetName(); }

private:
    std::shared_ptr<ITexture2D> mp_texture;
    std::shared_ptr<Device> mp_device;
};

// The device's calls are counted, so that quad loads (glBufferData) can be told apart from draws.
class TextureCopierGLTest : public VekGfxTests::CountingEglDeviceTest
{
protected:
    // The second device is created before the base fixture sets up and dropped after it has torn
    // down. The render context needs mp_device, so it is made after the base set-up and released
    // before the base tear-down.
    void SetUp() override
    {
        mp_other = Device::Create(std::make_unique<TestGL::EglTestContext>());
        CountingEglDeviceTest::SetUp();
        mp_context = RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device));
    }
    void TearDown() override
    {
        mp_context.reset();
        CountingEglDeviceTest::TearDown();
        mp_other.reset();
    }

    // An RGBA8 texture of c_size x c_size whose every pixel differs from the others.
    std::shared_ptr<Texture2D> Pattern()
    {
        std::size_t const bytes = c_size * c_size * 4;
        auto pixels = std::make_unique<unsigned char[]>(bytes);
        // The remainder keeps the values in 0 to 250: byte 0 is 3, byte 1 is 10 and byte 36 is 255
        // % 251 = 4. As 251 is prime, the pattern of whole pixels first repeats after 251 pixels.
        for (std::size_t i = 0; i < bytes; ++i)
            pixels[i] = static_cast<unsigned char>((i * 7 + 3) % 251);
        MemoryImageSource<unsigned char[]> const source(SizePixels(c_size, c_size), false, KnownPixelFormat::RGBA8,
                                                        std::move(pixels), bytes, c_size * 4);
        return Texture2D::Create(mp_device, source, false);
    }

    // A running total; tests compare two readings instead of resetting it.
    std::size_t Loads() const { return m_counter.GetCount("glBufferData"); }

    std::shared_ptr<Device> mp_other;
    std::shared_ptr<RenderContext> mp_context;
};

TEST(LockedTexture, LocksOnceAtCreationAndUnlocksOnceAtDestruction)
{
    int locks = 0;
    int unlocks = 0;
    // The wrapped texture only has to be non-null here, since no getter that would reach the null
    // inner pointer is called.
    auto const inner = std::make_shared<ForeignTexture>(nullptr, nullptr);
    {
        auto const locked = LockedTexture::Create(
            inner, [&] { ++locks; }, [&] { ++unlocks; });
        EXPECT_EQ(1, locks);
        EXPECT_EQ(0, unlocks);
        // Copies the shared pointer, not the LockedTexture, so it neither locks again nor unlocks
        // when it goes.
        auto const copy = locked;
    }
    EXPECT_EQ(1, locks);
    EXPECT_EQ(1, unlocks);
}

TEST(LockedTexture, CreationChecksBeforeLocking)
{
    int locks = 0;
    auto const lock = [&] { ++locks; };
    auto const unlock = [] {};
    auto const inner = std::make_shared<ForeignTexture>(nullptr, nullptr);
    EXPECT_EQ("ip_texture cannot be null",
              MessageOf<std::invalid_argument>([&] { LockedTexture::Create(nullptr, lock, unlock); }));
    EXPECT_EQ("i_lock must be a callable function",
              MessageOf<std::invalid_argument>([&] { LockedTexture::Create(inner, nullptr, unlock); }));
    EXPECT_EQ("i_unlock must be a callable function",
              MessageOf<std::invalid_argument>([&] { LockedTexture::Create(inner, lock, nullptr); }));
    // Each call above had exactly one null argument. Locking before the checks would leave a lock
    // that no object exists to release.
    EXPECT_EQ(0, locks);
}

TEST_F(TextureCopierGLTest, LockedTextureForwardsToItsTexture)
{
    // Working and allocation size differ, so a wrapper that mixed them up would be noticed.
    auto const texture = Texture2D::Create(mp_device, SizePixels(5, 3), SizePixels(8, 4), KnownPixelFormat::RGBA8);
    auto const locked = LockedTexture::Create(
        texture, [] {}, [] {});
    EXPECT_EQ(mp_device, locked->GetDevice());
    EXPECT_EQ(texture->GetName(), locked->GetName());
    EXPECT_EQ(SizePixels(5, 3), locked->GetWorkingSize());
    EXPECT_EQ(SizePixels(8, 4), locked->GetAllocationSize());
    EXPECT_EQ(KnownPixelFormat::RGBA8, locked->GetFormat());
    EXPECT_EQ(TextureType::Texture2D, locked->GetTextureType());
    // Compares addresses: the wrapper hands out the very same GLTexture.
    EXPECT_EQ(&texture->GetInternalTexture(), &locked->GetInternalTexture());
}

TEST_F(TextureCopierGLTest, CopyOfEqualSizeReadsBackPixelForPixel)
{
    auto const texture = Pattern();
    auto const expected = Render([&] {
        TextureCopier copier(mp_context);
        copier.Copy(texture);
    });
    ASSERT_EQ(c_size * c_size, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Pixel i starts at byte 4i of the pattern, hence 4i * 7 + 3 = 28i + 3, and each further
        // channel adds 7. Pixel 9 is therefore 4, 11, 18, 25. Comparing by index also shows that
        // the copy does not flip the rows.
        Rgba const want{int((i * 28 + 3) % 251), int((i * 28 + 10) % 251), int((i * 28 + 17) % 251),
                        int((i * 28 + 24) % 251)};
        EXPECT_EQ(want, expected[i]) << i;
    }
}

TEST_F(TextureCopierGLTest, QuadReloadsOnlyForNewSizesOrANewContext)
{
    TextureCopier copier(mp_context);
    auto const first = Texture2D::Create(mp_device, SizePixels(5, 3), SizePixels(8, 4), KnownPixelFormat::RGBA8);
    auto const same = Texture2D::Create(mp_device, SizePixels(5, 3), SizePixels(8, 4), KnownPixelFormat::RGBA8);
    // Only the allocation width changes. The same 5 working columns then cover 5/16 of the texture
    // instead of 5/8, so the quad of the first copy no longer fits.
    auto const wider = Texture2D::Create(mp_device, SizePixels(5, 3), SizePixels(16, 4), KnownPixelFormat::RGBA8);
    Render([&] {
        copier.Copy(first);
        std::size_t const once = Loads();
        // How many buffer loads one quad takes is left open; the later checks only ask whether the
        // number grew.
        EXPECT_GT(once, 0u);
        copier.Copy(same);
        EXPECT_EQ(once, Loads());
        copier.Copy(wider);
        std::size_t const twice = Loads();
        EXPECT_GT(twice, once);

        // The texture stays the same, so a further load can come only from the change of context,
        // although device and sizes are unchanged.
        copier.SetRenderContext(RenderContext::Create(mp_device, ResourceLibrary::Create(mp_device)));
        copier.Copy(wider);
        EXPECT_GT(Loads(), twice);
    });
}

TEST_F(TextureCopierGLTest, CopyFailuresDrawNothing)
{
    TextureCopier copier(mp_context);
    // The GL object lives on mp_device, but GetDevice reports mp_other, and it is the reported
    // device that the copier compares.
    auto const foreign = std::make_shared<ForeignTexture>(Pattern(), mp_other);
    // The failing copies run inside the render, so the zero pixels and the zero load count
    // together show that both were refused before a quad was loaded or drawn.
    for (Rgba const& pixel : Render([&] {
             EXPECT_EQ("ip_source_texture exists on a different device than TextureCopier's RenderContext",
                       MessageOf<std::logic_error>([&] { copier.Copy(foreign); }));
             EXPECT_EQ("ip_source_texture cannot be null",
                       MessageOf<std::invalid_argument>([&] { copier.Copy(nullptr); }));
         }))
        EXPECT_EQ((Rgba{0, 0, 0, 0}), pixel);
    EXPECT_EQ(0u, Loads());

    // Construction accepts a null context; only Copy requires one.
    TextureCopier without(nullptr);
    EXPECT_EQ("TextureCopier cannot copy without a RenderContext",
              MessageOf<std::domain_error>([&] { without.Copy(Pattern()); }));
    EXPECT_EQ(nullptr, without.GetRenderContext());
}

} // namespace

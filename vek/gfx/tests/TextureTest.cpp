/*
 * Tests the texture classes and the references to image sources, mostly against a fake GL that
 * records calls and can be told to fail one. Stub images and volumes note the row stride and byte
 * count they were asked for, which exposes the padding a load applies. Many cases break several
 * rules at once in order to fix which check reports first, and then confirm that a refused or
 * failed operation left the old sizes in place. The last test uploads to a real device and reads
 * the pixels back.
 */
#include "vek/gfx/CubeMap.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include "MessageOf.h"
#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/FakeGL.h"
#include "testsupport/gl/NamedFrameBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

using namespace vek;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

namespace {

// Constant pixels of any size and format; remembers how it was asked to write them.
class TestImage : public IImageSource
{
public:
    TestImage(SizePixels i_size, KnownPixelFormat i_format) : m_size(i_size), m_format(i_format) {}

    SizePixels GetSize() const override { return m_size; }
    KnownPixelFormat GetPixelFormat() const override { return m_format; }
    void WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const override
    {
        m_rowStride = i_row_stride;
        m_maxBytes = i_max_bytes_written;
        if (m_beforeWrite)
            m_beforeWrite();
        // Fills the whole permitted range, padding included, so the caller's buffer must really
        // hold as many bytes as it claims.
        std::memset(ip_pixels, 0x40, i_max_bytes_written);
    }

    SizePixels m_size;
    KnownPixelFormat m_format;
    // Runs in the middle of a load, after the source was asked for its pixels and before they are
    // uploaded, so a test can arrange for that very upload to fail.
    std::function<void()> m_beforeWrite;
    // Mutable because the const WritePixels records its arguments here.
    mutable std::size_t m_rowStride = 0;
    mutable std::size_t m_maxBytes = 0;
};

// Writes rows of constant bytes, one for each row of each slice, padded to the requested stride.
// It records 0 bytes if the stream did not take them all.
class TestVolume : public IVolumeSource
{
public:
    explicit TestVolume(SizeVoxels i_size) : m_size(i_size) {}
    SizeVoxels GetSize() const override { return m_size; }

    mutable std::size_t m_rowStride = 0;
    mutable std::size_t m_bytesWritten = 0;

protected:
    void WriteVoxels_(std::ostream& o_stream, std::size_t i_row_stride) const override
    {
        m_rowStride = i_row_stride;
        std::vector<char> const row(i_row_stride, 7);
        for (unsigned long i = 0; i < m_size.GetRows() * m_size.GetSlices(); ++i)
            o_stream.write(row.data(), static_cast<std::streamsize>(row.size()));
        m_bytesWritten = o_stream.good() ? m_size.GetRows() * m_size.GetSlices() * i_row_stride : 0;
    }

private:
    SizeVoxels m_size;
};

class TextureTest : public ::testing::Test
{
protected:
    // Members are built in the order m_gl, mp_device, m_user, as each needs the one before it, and
    // destroyed in reverse. The calls made while creating the device are cleared so that counts
    // start at the test body.
    TextureTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext())
    {
        m_gl.ClearCalls();
    }

    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    ScopedContextUser m_user;
};

} // namespace

TEST_F(TextureTest, LoadPadsRowsAndTakesTheImageSize)
{
    TestImage const image(SizePixels(5, 3), KnownPixelFormat::RGB8);
    auto const p_texture = Texture2D::Create(mp_device, image, false);
    // Five RGB8 pixels take 15 bytes, padded to the next multiple of 4, which is 16; three such
    // rows make 48.
    EXPECT_EQ(image.m_rowStride, 16u);
    EXPECT_EQ(image.m_maxBytes, 48u);
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(5, 3));
    EXPECT_EQ(p_texture->GetAllocationSize(), SizePixels(5, 3));
    EXPECT_EQ(p_texture->GetChannelsPresent(), TextureChannel::Red | TextureChannel::Green | TextureChannel::Blue);

    // The format is fixed at creation. A mismatch throws and leaves the sizes as they were.
    EXPECT_EQ(MessageOf<std::domain_error>(
                  [&] { p_texture->Load(TestImage(SizePixels(4, 4), KnownPixelFormat::RGBA8), false); }),
              "IImageSource to load must have same pixel format as Texture2D");
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(5, 3));
    EXPECT_EQ(p_texture->GetAllocationSize(), SizePixels(5, 3));

    EXPECT_TRUE(p_texture->Load(TestImage(SizePixels(7, 2), KnownPixelFormat::RGB8), true));
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(7, 2));
    EXPECT_EQ(p_texture->GetAllocationSize(), SizePixels(7, 2));
    // Only the load that passed true built mipmaps; the creation above passed false.
    EXPECT_EQ(m_gl.CountCalls("glGenerateMipmap"), 1u);

    // The size limit comes before every other check.
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { p_texture->Load(TestImage(SizePixels(8193, 0), KnownPixelFormat::None), false); }),
              "i_image_source.GetSize() cannot be larger than GetDevice()->GetMaximum2DTextureSize()");
    // This image is empty and has no format either, so emptiness is reported ahead of the format.
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { p_texture->Load(TestImage(SizePixels(0, 0), KnownPixelFormat::None), false); }),
              "i_image_source.GetSize() cannot be empty");

    // Running out of memory is reported by the return value, not by an exception, and the texture
    // keeps its previous working size.
    m_gl.FailNextCall("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_FALSE(p_texture->Load(TestImage(SizePixels(9, 9), KnownPixelFormat::RGB8), false));
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(7, 2));
}

TEST_F(TextureTest, ConstructionErrors)
{
    TestImage const image(SizePixels(4, 4), KnownPixelFormat::RGBA8);
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { Texture2D::Create(nullptr, image, false); }),
              "ip_device cannot be null");
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { Texture2D::Create(mp_device, TestImage(SizePixels(4, 4), KnownPixelFormat::None), false); }),
              "i_image_source.GetPixelFormat() cannot be None");
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { Texture2D::Create(mp_device, SizePixels(4, 4), SizePixels(4, 4), KnownPixelFormat::None); }),
              "i_external_format cannot be None");
    // The failure is armed for a single call, so it has to be armed again for the second
    // constructor. Unlike Load, Create has no texture to hand back and throws.
    m_gl.FailNextCall("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { Texture2D::Create(mp_device, image, false); }),
              "Failed to load texture data from image source");
    m_gl.FailNextCall("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_EQ(MessageOf<std::runtime_error>(
                  [&] { Texture2D::Create(mp_device, SizePixels(4, 4), SizePixels(4, 4), KnownPixelFormat::RGBA8); }),
              "Texture2D allocation failed!");
    // Each failed construction deleted its texture.
    EXPECT_EQ(m_gl.CountCalls("glGenTextures"), m_gl.CountCalls("glDeleteTextures"));
}

TEST_F(TextureTest, ResizeWithinTheAllocationTouchesNoGLObject)
{
    auto const p_texture =
        Texture2D::Create(mp_device, SizePixels(128, 64), SizePixels(128, 64), KnownPixelFormat::RGBA8);
    m_gl.ClearCalls();
    // The allocation stays at 128 x 64 and the new working size fits inside it, so only the stored
    // size changes.
    EXPECT_TRUE(p_texture->Resize(SizePixels(100, 50), SizePixels(128, 64)));
    EXPECT_TRUE(m_gl.GetCalls().empty());
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(100, 50));
    EXPECT_EQ(p_texture->GetAllocationSize(), SizePixels(128, 64));

    struct Case
    {
        SizePixels working;
        SizePixels allocation;
        char const* message;
    };
    Case const cases[] = {
        {SizePixels(129, 10), SizePixels(128, 64), "i_allocation_size won't fit i_working_size"},
        {SizePixels(0, 10), SizePixels(128, 64), "i_working_size cannot be empty"},
        {SizePixels(0, 10), SizePixels(9000, 64),
         "i_allocation_size cannot be larger than GetDevice()->GetMaximum2DTextureSize()"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_texture->Resize(c.working, c.allocation); }), c.message);
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(100, 50));

    // A different allocation size does reallocate. The next attempt fails in GL, returns false and
    // must leave the 200 x 50 working size.
    EXPECT_TRUE(p_texture->Resize(SizePixels(200, 50), SizePixels(256, 64)));
    EXPECT_EQ(p_texture->GetAllocationSize(), SizePixels(256, 64));
    m_gl.FailNextCall("glTexImage2D", GL_OUT_OF_MEMORY);
    EXPECT_FALSE(p_texture->Resize(SizePixels(300, 50), SizePixels(512, 64)));
    EXPECT_EQ(p_texture->GetWorkingSize(), SizePixels(200, 50));
}

TEST_F(TextureTest, CopyFromFramebufferTakesOnlyTheSameWorkingSize)
{
    auto const p_texture = Texture2D::Create(mp_device, SizePixels(5, 3), SizePixels(8, 4), KnownPixelFormat::RGBA8);
    m_gl.ClearCalls();
    p_texture->CopyFromFramebuffer(std::make_shared<TestGL::NamedFrameBuffer>(7, SizePixels(5, 3)));
    // The copied area is the working size of 5 x 3, not the 8 x 4 allocation.
    EXPECT_EQ(m_gl.GetCallsOf("glCopyTexSubImage2D"),
              std::vector<std::string>{FakeGL::Call("glCopyTexSubImage2D", GL_TEXTURE_2D, 0, 0, 0, 0, 0, 5, 3)});
    EXPECT_EQ(m_gl.GetCallsOf("glBindFramebuffer").front(), FakeGL::Call("glBindFramebuffer", GL_FRAMEBUFFER, 7u));

    // Neither the allocation size nor an empty source passes for the working size.
    SizePixels const refused[] = {SizePixels(5, 4), SizePixels(6, 3), SizePixels(8, 4), SizePixels(0, 3)};
    for (auto const& size : refused) {
        m_gl.ClearCalls();
        EXPECT_EQ(MessageOf<std::invalid_argument>(
                      [&] { p_texture->CopyFromFramebuffer(std::make_shared<TestGL::NamedFrameBuffer>(7, size)); }),
                  "ip_source must have the same working size as this Texture2D")
            << size.GetWidth() << " x " << size.GetHeight();
        // The sizes are compared before the frame buffer is bound, so a refusal leaves no trace in
        // GL.
        EXPECT_TRUE(m_gl.GetCalls().empty());
    }
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_texture->CopyFromFramebuffer(nullptr); }),
              "ip_source cannot be null");
}

TEST_F(TextureTest, DestructionReleasesEveryUnitsBinding)
{
    auto p_texture = Texture2D::Create(mp_device, TestImage(SizePixels(2, 2), KnownPixelFormat::RGBA8), false);
    unsigned const name = p_texture->GetName();
    auto& units = mp_device->GetContextState()->TextureBindings;
    // Popping does not rebind at once, so unit 3 keeps the texture as its applied value although
    // nothing requests it any more. Unit 0 still has it from the upload.
    units[3].Push(TextureBindingParameters{name, GL_TEXTURE_2D});
    units[3].Pop();
    ASSERT_EQ(units[0].GetAppliedValue().name, name);
    ASSERT_EQ(units[3].GetAppliedValue().name, name);
    p_texture.reset();
    // GL may give a deleted name to the next texture. A unit that still recorded the old name
    // would then take the new texture for already bound and skip the bind.
    for (auto const& unit : units)
        EXPECT_NE(unit.GetAppliedValue().name, name);
}

TEST_F(TextureTest, VolumeRowsArePaddedToFour)
{
    TestVolume const volume(SizeVoxels(101, 20, 10));
    auto const p_texture = Texture3D::Create(mp_device, volume, false);
    // 101 one-byte voxels are padded to 104, the next multiple of 4. With 20 rows in each of 10
    // slices, that is 20800 bytes.
    EXPECT_EQ(volume.m_rowStride, 104u);
    EXPECT_EQ(volume.m_bytesWritten, 104u * 20 * 10);
    EXPECT_EQ(p_texture->GetSize(), SizeVoxels(101, 20, 10));
    EXPECT_EQ(p_texture->GetFormat(), KnownPixelFormat::Grayscale8);
    // This volume is both empty and too deep, and emptiness is reported first, the reverse of the
    // order in Texture2D. The next case has no empty side and reaches the size limit.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_texture->Load(TestVolume(SizeVoxels(0, 20, 5000)), false); }),
              "i_volume_source.GetSize() cannot be empty");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { p_texture->Load(TestVolume(SizeVoxels(1, 20, 5000)), false); }),
              "i_volume_source.GetSize() cannot be larger than GetDevice()->GetMaximum3DTextureSize()");
    std::ostringstream bad;
    bad.setstate(std::ios::badbit);
    // The public WriteVoxels checks its arguments before it calls WriteVoxels_, so an
    // implementation can count on a good stream and a sufficient stride.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { volume.WriteVoxels(bad); }), "o_stream.good() should be true");
    std::ostringstream out;
    // A row needs 101 bytes, so a stride of 100 is one too few.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { volume.WriteVoxels(out, 100); }),
              "i_row_stride smaller than row length in memory");
}

TEST_F(TextureTest, CubeMapSides)
{
    auto const p_cube = CubeMap::Create(mp_device);
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { p_cube->Load(CubeMapSide::PositiveX, TestImage(SizePixels(64, 32), KnownPixelFormat::RGB8)); }),
              "i_image_source.GetSize() must be square");
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] {
                  p_cube->Load(CubeMapSide::PositiveX, TestImage(SizePixels(64, 64), KnownPixelFormat::RGBA8));
              }),
              "only RGB8 pixel format currently supported");
    TestImage const side(SizePixels(6, 6), KnownPixelFormat::RGB8);
    EXPECT_TRUE(p_cube->Load(CubeMapSide::PositiveX, side));
    // Six RGB8 pixels take 18 bytes, padded to 20.
    EXPECT_EQ(side.m_rowStride, 20u);
    EXPECT_EQ(mp_device->GetContextState()->ActiveTextureUnit.Get(), 0);

    auto const p_good = std::make_shared<TestImage>(SizePixels(6, 6), KnownPixelFormat::RGB8);
    auto const p_failing = std::make_shared<TestImage>(SizePixels(6, 6), KnownPixelFormat::RGB8);
    // Armed only when this source is written, so sides uploaded earlier still succeed whatever
    // their number.
    p_failing->m_beforeWrite = [&] { m_gl.FailNextCall("glTexImage2D", GL_OUT_OF_MEMORY); };
    // The arguments run from positive to negative along X, Y and Z, which makes the failing source
    // the negative Y side.
    CubeMapSourceBase<true> const sides(p_good, p_good, p_good, p_failing, p_good, p_good);
    m_gl.ClearCalls();
    EXPECT_FALSE(p_cube->Load(sides));
    // The upload order is not the argument order: negative X goes first, then negative Y, which
    // fails. Loading stops there, and the remaining four sides are never sent.
    EXPECT_EQ(m_gl.CountCalls("glTexImage2D"), 2u);
    auto const calls = m_gl.GetCalls();
    std::vector<std::string> uploads;
    for (auto const& call : calls)
        if (call.rfind("glTexImage2D(", 0) == 0)
            uploads.push_back(call.substr(13, 5));
    EXPECT_EQ(uploads, (std::vector<std::string>{std::to_string(GL_TEXTURE_CUBE_MAP_NEGATIVE_X).substr(0, 5),
                                                 std::to_string(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y).substr(0, 5)}));
}

TEST(TextureReferences, EqualityAndExpiry)
{
    auto p_image = std::make_shared<TestImage>(SizePixels(2, 2), KnownPixelFormat::RGB8);
    Texture2DReferenceBase<true> const mipmapped(p_image, true);
    Texture2DReferenceBase<true> const plain(p_image, false);
    // The mipmap flag is part of the value, so the same image with another flag compares unequal.
    EXPECT_NE(mipmapped, plain);
    EXPECT_EQ(mipmapped, Texture2DReferenceBase<true>(p_image, true));
    EXPECT_EQ(MessageOf<std::invalid_argument>([] { Texture2DReferenceBase<true>(nullptr, false); }),
              "ip_source cannot be null");

    // The true variant keeps its image alive and the false one only observes it. Going to the
    // observing form and back gives an equal reference as long as the image lives.
    Texture2DReferenceBase<false> const weak(mipmapped);
    EXPECT_FALSE(weak.IsEmpty());
    EXPECT_EQ(Texture2DReferenceBase<true>(weak), mipmapped);

    // Six separate objects, so that comparing pointers tells which side was returned.
    std::vector<std::shared_ptr<IImageSource>> sides;
    for (int i = 0; i < 6; ++i)
        sides.push_back(std::make_shared<TestImage>(SizePixels(2, 2), KnownPixelFormat::RGB8));
    CubeMapSourceBase<true> const cube(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
    EXPECT_EQ(cube.GetSourceForSide(CubeMapSide::NegativeX), sides[1]);
    EXPECT_EQ(cube.GetSourceForSide(CubeMapSide::PositiveZ), sides[4]);
    // The sides are numbered from 0 to 5, so 6 matches none of them and must throw instead of
    // returning some image.
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { cube.GetSourceForSide(static_cast<CubeMapSide>(6)); }),
              "unexpected value for i_side");
    EXPECT_EQ(MessageOf<std::invalid_argument>(
                  [&] { CubeMapSourceBase<true>(sides[0], sides[1], nullptr, sides[3], sides[4], sides[5]); }),
              "CubeMapSource side image sources cannot be null");

    EXPECT_EQ(EnvironmentMap().GetType(), EnvironmentMapType::Black);
    EnvironmentMap const longLat(p_image);
    EXPECT_EQ(longLat.GetType(), EnvironmentMapType::LongLat);
    EXPECT_EQ(MessageOf<std::domain_error>([&] { longLat.GetCubeMapSource(); }), "EnvironmentMap is not a cube map");
    EnvironmentMap const cubeEnvironment(cube);
    EXPECT_EQ(cubeEnvironment.GetType(), EnvironmentMapType::CubeMap);
    EXPECT_EQ(MessageOf<std::domain_error>([&] { cubeEnvironment.GetImageSource(); }),
              "EnvironmentMap is not a 2D texture");
    // A copy equals its original, yet two environments built separately from the same cube do not.
    // Code that compares environments to detect a change must therefore pass copies along and not
    // rebuild them.
    EXPECT_EQ(EnvironmentMap(cubeEnvironment), cubeEnvironment);
    EXPECT_NE(EnvironmentMap(cube), cubeEnvironment);

    auto p_dying = std::make_shared<TestImage>(SizePixels(2, 2), KnownPixelFormat::RGB8);
    Texture2DReferenceBase<false> const observer(p_dying, false);
    // Drops the last owner. The observer then reports empty, and turning it into the owning form
    // gives an empty reference where the constructor from a null pointer would throw.
    p_dying.reset();
    EXPECT_TRUE(observer.IsEmpty());
    EXPECT_TRUE(Texture2DReferenceBase<true>(observer).IsEmpty());
}

namespace {

// Keeps the device's context in use for the whole test. The user is created once the base has made
// the device and released before the base tears it down.
class TextureGLTest : public TestGL::EglDeviceTest
{
protected:
    void SetUp() override
    {
        EglDeviceTest::SetUp();
        mp_user = std::make_unique<ScopedContextUser>(mp_device->GetContext());
    }
    void TearDown() override
    {
        mp_user.reset();
        EglDeviceTest::TearDown();
    }

    std::unique_ptr<ScopedContextUser> mp_user;
};

} // namespace

TEST_F(TextureGLTest, UploadedRowsReadBackThroughAFrameBuffer)
{
    // The source rows are tightly packed at 5 * 3 = 15 bytes, one less than the padded 16, so a
    // load that ignored the difference would skew every row after the first.
    std::size_t const stride = 15;
    std::unique_ptr<unsigned char[]> p_pixels(new unsigned char[stride * 3]);
    for (std::size_t i = 0; i < stride * 3; ++i)
        p_pixels[i] = static_cast<unsigned char>(10 + i);
    MemoryImageSource<unsigned char[]> const image(SizePixels(5, 3), false, KnownPixelFormat::RGB8, std::move(p_pixels),
                                                   stride * 3, stride);
    auto const p_texture = Texture2D::Create(mp_device, image, false);
    EXPECT_EQ(p_texture->GetAllocationSize(), SizePixels(5, 3));

    GLFunctions const& gl = GetCurrentGLFunctions();
    GLuint frameBuffer = 0;
    gl.glGenFramebuffers(1, &frameBuffer);
    {
        // Binds through the device's state, not by a direct GL call, so that the recorded binding
        // and the real one stay in step.
        auto const binding = state::CreateScopedState(mp_device->GetContextState()->FrameBufferBinding, frameBuffer);
        p_texture->AttachToCurrentFrameBufferColor();
        ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // GL pads rows to 4 bytes by default when reading too, so each row of 15 bytes takes 16 in
        // the buffer, hence row * 16 below.
        std::vector<unsigned char> read(16 * 3, 0);
        gl.glReadPixels(0, 0, 5, 3, GL_RGB, GL_UNSIGNED_BYTE, read.data());
        // Texture row 0 is the image's top row.
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t i = 0; i < stride; ++i)
                EXPECT_EQ(read[row * 16 + i], image.GetRow(row)[i]) << row << ' ' << i;
        // Has to happen while the frame buffer is still bound, since it acts on the current one.
        // The frame buffer is deleted only after the scope has released its binding.
        p_texture->DetachFromCurrentFrameBufferColor();
    }
    gl.glDeleteFramebuffers(1, &frameBuffer);
}

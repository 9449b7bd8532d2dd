/*
 * Checks that the graphics caches hand back one shared resource per key and let go of entries
 * whose sources have died. The first group runs the generic cache alone, with a fixture factory
 * that numbers what it makes, so a serial tells a fresh resource from a cached one. The second
 * group runs the program cache, the resource library and the render context on a device over a
 * fake GL, whose recorded calls show whether data was uploaded again.
 */
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/SimpleResourceCache.h"
#include "vek/gfx/Texture2D.h"

#include "MessageOf.h"
#include "TestGeometrySource.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace vek;
using TestGL::FakeDeviceContext;
using TestGL::FakeGL;
using VekGfxTests::MessageOf;

// Each call makes a separate source, so two calls give two different cache keys even though the
// sources are built alike.
std::shared_ptr<IImageSource> ImageSource()
{
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::make_unique<unsigned char[]>(4), 4, 4);
}

// An image source placed in storage the test owns, so that a new source can live where a dead one lived.
class PlacedImageSources
{
public:
    // The deleter runs the destructor and frees no memory, because the storage belongs to this
    // object. Release the previous source before calling this again. The shared pointer's control
    // block lies outside the storage, so weak pointers to a dead source stay expired after its
    // address is reused.
    std::shared_ptr<IImageSource> Place()
    {
        auto* p_source = new (&m_storage) MemoryImageSource<unsigned char[]>(
            SizePixels(1, 1), false, KnownPixelFormat::RGBA8, std::make_unique<unsigned char[]>(4), 4, 4);
        return std::shared_ptr<IImageSource>(p_source, [](IImageSource* ip_source) {
            static_cast<MemoryImageSource<unsigned char[]>*>(ip_source)->~MemoryImageSource();
        });
    }

private:
    std::aligned_storage_t<sizeof(MemoryImageSource<unsigned char[]>), alignof(MemoryImageSource<unsigned char[]>)>
        m_storage;
};

struct Resource
{
    int serial;
};

using TextureCache = SimpleResourceCache<Texture2DReferenceBase<true>, Texture2DReferenceBase<false>, Resource>;
using CubeCache = SimpleResourceCache<CubeMapSourceBase<true>, CubeMapSourceBase<false>, Resource>;

class ResourceCacheTest : public ::testing::Test
{
protected:
    // The lambda captures the fixture, so changing m_throw later in a test acts on a cache that
    // already holds the factory. The throw comes before the increment, so a failed call uses up no
    // serial.
    template <class Key> std::function<std::shared_ptr<Resource>(Key const&)> Factory()
    {
        return [this](Key const&) {
            if (m_throw)
                throw std::runtime_error("too large");
            return std::make_shared<Resource>(Resource{++m_created});
        };
    }

    int m_created = 0;
    bool m_throw = false;
};

TEST_F(ResourceCacheTest, OneResourcePerSourceAndFlag)
{
    TextureCache cache(Factory<Texture2DReferenceBase<true>>());
    auto const source = ImageSource();
    auto const plain = cache.FindOrCreate(Texture2DReferenceBase<true>(source, false));
    EXPECT_EQ(plain, cache.FindOrCreate(Texture2DReferenceBase<true>(source, false)));
    // The flag belongs to the key: the same source with true instead of false gets a second
    // resource, which brings both counts below to 2.
    auto const mipmapped = cache.FindOrCreate(Texture2DReferenceBase<true>(source, true));
    EXPECT_NE(plain, mipmapped);
    EXPECT_EQ(2, m_created);
    EXPECT_EQ(2u, cache.GetSize());
}

TEST_F(ResourceCacheTest, DeadSourcesAreNeverFoundAndArePurged)
{
    TextureCache cache(Factory<Texture2DReferenceBase<true>>());
    PlacedImageSources storage;
    auto source = storage.Place();
    IImageSource const* const address = source.get();
    // Held weakly so that the cache is the only owner of the first resource and its release can be
    // seen after the purge.
    std::weak_ptr<Resource> first = cache.FindOrCreate(Texture2DReferenceBase<true>(source, false));
    source.reset();

    // Same address, different owner. A cache that compared raw addresses would return the first
    // resource here; the serial 2 shows that the factory ran again.
    auto const successor = storage.Place();
    ASSERT_EQ(address, successor.get());
    auto const second = cache.FindOrCreate(Texture2DReferenceBase<true>(successor, false));
    EXPECT_EQ(2, second->serial);
    // The lookup itself leaves the dead entry in place, so both entries count until PurgeDeadKeys
    // drops the first.
    EXPECT_EQ(2u, cache.GetSize());

    cache.PurgeDeadKeys();
    EXPECT_EQ(1u, cache.GetSize());
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(second, cache.FindOrCreate(Texture2DReferenceBase<true>(successor, false)));
}

TEST_F(ResourceCacheTest, PurgeKeepsResourcesCallersHold)
{
    TextureCache cache(Factory<Texture2DReferenceBase<true>>());
    auto source = ImageSource();
    auto const held = cache.FindOrCreate(Texture2DReferenceBase<true>(source, false));
    source.reset();
    cache.PurgeDeadKeys();
    EXPECT_EQ(0u, cache.GetSize());
    EXPECT_EQ(1, held->serial);
}

TEST_F(ResourceCacheTest, CubeMapsLiveWhileAllSixSidesLive)
{
    CubeCache cache(Factory<CubeMapSourceBase<true>>());
    std::vector<std::shared_ptr<IImageSource>> sides;
    for (int i = 0; i < 6; ++i)
        sides.push_back(ImageSource());
    {
        CubeMapSourceBase<true> const key(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
        // Sides 1 and 3 change places. The hash takes in only sides 0, 2 and 4, so both keys hash
        // alike and the lookups below have to tell them apart by comparing sides.
        CubeMapSourceBase<true> const swapped(sides[0], sides[3], sides[2], sides[1], sides[4], sides[5]);
        EXPECT_EQ(CacheKeyHash<CubeMapSourceBase<false>>::Compute(key),
                  CacheKeyHash<CubeMapSourceBase<false>>::Compute(swapped));
        auto const cube = cache.FindOrCreate(key);
        EXPECT_NE(cube, cache.FindOrCreate(swapped));
        EXPECT_EQ(cube, cache.FindOrCreate(key));
    }
    cache.PurgeDeadKeys();
    EXPECT_EQ(2u, cache.GetSize());
    // Both keys went out of scope with the block above, so the vector held the last reference to
    // this side. Both entries contain it, and one dead side of six is enough to have an entry
    // purged.
    sides[5].reset();
    cache.PurgeDeadKeys();
    EXPECT_EQ(0u, cache.GetSize());
}

TEST_F(ResourceCacheTest, CubeMapWhoseSidesDiedNeverMatchesNewSides)
{
    CubeCache cache(Factory<CubeMapSourceBase<true>>());
    // Declared before sides, so the storage is destroyed after the pointers whose deleters work
    // inside it.
    PlacedImageSources storage[6];
    std::shared_ptr<IImageSource> sides[6];
    for (int i = 0; i < 6; ++i)
        sides[i] = storage[i].Place();
    auto const cube = [&] {
        return CubeMapSourceBase<true>(sides[0], sides[1], sides[2], sides[3], sides[4], sides[5]);
    };
    std::size_t const hash = CacheKeyHash<CubeMapSourceBase<false>>::Compute(cube());
    std::hash<IImageSource const*> const h;
    EXPECT_EQ(h(sides[0].get()) + h(sides[2].get()) + h(sides[4].get()), hash) << "the positive sides alone";
    EXPECT_EQ(1, cache.FindOrCreate(cube())->serial);
    EXPECT_EQ(1, cache.FindOrCreate(cube())->serial);

    // New sides where the dead ones lived: the same hash, but other owners.
    for (int i = 0; i < 6; ++i) {
        // The old source must be destroyed first. Without this reset, Place would construct over a
        // live source, and the assignment would then release the old pointer, whose deleter would
        // destroy the new source at that same address.
        sides[i].reset();
        sides[i] = storage[i].Place();
    }
    // Equal hashes are the premise of the test: with different ones, the lookup below could miss
    // without comparing owners at all.
    ASSERT_EQ(hash, CacheKeyHash<CubeMapSourceBase<false>>::Compute(cube()));
    EXPECT_EQ(2, cache.FindOrCreate(cube())->serial);
    EXPECT_EQ(2u, cache.GetSize());
}

TEST_F(ResourceCacheTest, ThrowingFactoryStoresNothingAndIsAskedAgain)
{
    TextureCache cache(Factory<Texture2DReferenceBase<true>>());
    auto const source = ImageSource();
    m_throw = true;
    EXPECT_EQ("too large",
              MessageOf<std::runtime_error>([&] { cache.FindOrCreate(Texture2DReferenceBase<true>(source, false)); }));
    EXPECT_EQ(0u, cache.GetSize());
    m_throw = false;
    // The failed call neither left an entry nor raised the counter, so the retry gets serial 1.
    EXPECT_EQ(1, cache.FindOrCreate(Texture2DReferenceBase<true>(source, false))->serial);
}

TEST_F(ResourceCacheTest, EmptyFactoryIsRefused)
{
    EXPECT_EQ("i_factory must be a callable function",
              MessageOf<std::invalid_argument>([] { TextureCache cache(nullptr); }));
}

// A program with an argument, counting its creations.
class CountedProgram : public DrawingProgram
{
public:
    // Static, so it carries over between tests; a test that counts has to reset it first.
    static int s_created;
    static std::string GetProgramSignature(int i_radius) { return "Counted,Radius=" + std::to_string(i_radius); }
    static std::shared_ptr<CountedProgram> Create(std::shared_ptr<Device> ip_device, int i_radius)
    {
        if (i_radius < 0)
            throw std::invalid_argument("i_radius must not be negative");
        ++s_created;
        return std::make_shared<CountedProgram>(std::move(ip_device), i_radius);
    }
    CountedProgram(std::shared_ptr<Device> ip_device, int i_radius)
        : DrawingProgram(std::move(ip_device), GetProgramSignature(i_radius))
    {
    }
};
int CountedProgram::s_created = 0;

class ResourceLibraryTest : public ::testing::Test
{
protected:
    ResourceLibraryTest()
        : mp_device(Device::Create(std::make_unique<FakeDeviceContext>(m_gl, GLVersion(3, 2, false)))),
          mp_user(std::make_unique<ScopedContextUser>(mp_device->GetContext()))
    {
        // Drops the calls recorded while the device was set up, leaving the log to the test
        // itself.
        m_gl.ClearCalls();
    }

    // Declared first because the device context refers to it. Members are destroyed in reverse, so
    // the context user goes first, then the device, then the fake GL.
    FakeGL m_gl;
    std::shared_ptr<Device> mp_device;
    std::unique_ptr<ScopedContextUser> mp_user;
};

TEST_F(ResourceLibraryTest, ProgramsAreKeptPerSignature)
{
    ProgramCache cache(mp_device);
    CountedProgram::s_created = 0;
    auto const three = cache.GetProgram<CountedProgram>(3);
    EXPECT_EQ(three, cache.GetProgram<CountedProgram>(3));
    EXPECT_NE(three, cache.GetProgram<CountedProgram>(5));
    EXPECT_EQ(2, CountedProgram::s_created);
    EXPECT_EQ(three, cache.GetCachedProgramBySignature("Counted,Radius=3"));

    // Create throws before there is a program to store, so the lookup by the signature for -1
    // finds null.
    EXPECT_THROW(cache.GetProgram<CountedProgram>(-1), std::invalid_argument);
    EXPECT_EQ(nullptr, cache.GetCachedProgramBySignature("Counted,Radius=-1"));

    auto const constant = cache.GetProgram<ConstantDrawingProgram>();
    EXPECT_EQ(constant, cache.GetProgram<ConstantDrawingProgram>());
    EXPECT_EQ(constant, cache.GetCachedProgramBySignature("Constant"));
    EXPECT_EQ(nullptr, cache.GetCachedProgramBySignature("Texture"));
}

TEST_F(ResourceLibraryTest, ConstructionMessages)
{
    auto const library = ResourceLibrary::Create(mp_device);
    struct Case
    {
        std::string expected;
        std::function<void()> action;
    };
    // The last row passes two null pointers and expects the device's message, which fixes the
    // order of the checks in RenderContext::Create.
    Case const cases[] = {
        {"ip_device cannot be null", [] { ResourceLibrary::Create(nullptr); }},
        {"ip_device cannot be null", [] { ProgramCache cache(nullptr); }},
        {"ip_device cannot be null", [] { DrawingProgramLibrary programs(nullptr); }},
        {"ip_device cannot be a null pointer", [&] { RenderContext::Create(nullptr, library); }},
        {"ip_resource_library cannot be a null pointer", [&] { RenderContext::Create(mp_device, nullptr); }},
        {"ip_device cannot be a null pointer", [] { RenderContext::Create(nullptr, nullptr); }},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.expected, MessageOf<std::invalid_argument>(c.action));
}

TEST_F(ResourceLibraryTest, GeometryIsLoadedOnceWithEveryAttributeOffered)
{
    auto const library = ResourceLibrary::Create(mp_device);
    auto source = std::make_shared<VekGfxTests::TestGeometrySource>();
    source->available = VertexAttribute::Position3D | VertexAttribute::Normal | VertexAttribute::VertexColor;
    auto const buffer = library->GetGeometry().FindOrCreate(source);
    ASSERT_NE(nullptr, std::dynamic_pointer_cast<SegmentedGeometryBuffer>(buffer));
    EXPECT_EQ(source->available, buffer->GetVertexFormat().GetAttributes());
    EXPECT_EQ(2u, buffer->GetPrimitiveCount());
    // Taken after the first load; an unchanged count after the second lookup shows that the vertex
    // data was not sent again.
    std::size_t const uploads = m_gl.CountCalls("glBufferData");
    EXPECT_EQ(buffer, library->GetGeometry().FindOrCreate(source));
    EXPECT_EQ(uploads, m_gl.CountCalls("glBufferData"));

    std::weak_ptr<IGeometryBuffer> const weak = buffer;
    source.reset();
    library->PurgeDeadKeys();
    // The local buffer still owns the geometry, so the purge empties the cache without destroying
    // it.
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(0u, library->GetGeometry().GetSize());
}

TEST_F(ResourceLibraryTest, TexturesAreSharedPerSourceAndFlag)
{
    auto const library = ResourceLibrary::Create(mp_device);
    auto const source = ImageSource();
    auto const texture = library->Get2DTextures().FindOrCreate(Texture2DReferenceBase<true>(source, false));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, library->Get2DTextures().FindOrCreate(Texture2DReferenceBase<true>(source, false)));
    EXPECT_NE(texture, library->Get2DTextures().FindOrCreate(Texture2DReferenceBase<true>(source, true)));
    EXPECT_EQ(2u, library->Get2DTextures().GetSize());
}

TEST_F(ResourceLibraryTest, RenderContextReleasesTheLibraryWithTheContextCurrent)
{
    auto library = ResourceLibrary::Create(mp_device);
    auto const program = library->GetProgramCache().GetProgram<ConstantDrawingProgram>();
    std::weak_ptr<ResourceLibrary> const weak = library;
    // Moving hands over the test's only strong reference, so the weak pointer expires as soon as
    // the context lets the library go.
    auto context = RenderContext::Create(mp_device, std::move(library));
    EXPECT_EQ(mp_device, context->GetDevice());
    // Ends the fixture's own use of the GL context, so the render context has to manage without it
    // when it releases the library.
    mp_user.reset();
    context.reset();
    EXPECT_TRUE(weak.expired());
}

} // namespace

/*
 * Gives each source cache a factory lambda that turns a key into a GPU object on the library's
 * device. The lambdas capture the library itself and read its device when they are called, so the
 * library must outlive the caches and stay at its address, which the deleted copy operations help
 * to ensure.
 */
#include "vek/gfx/ResourceLibrary.h"

#include "vek/gfx/CubeMap.h"
#include "vek/gfx/DrawingProgramLibrary.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"

namespace vek {

std::shared_ptr<ResourceLibrary> ResourceLibrary::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<ResourceLibrary>(std::move(ip_device));
}

// The device must be the first member initialised: the parameter has been moved from by then, and
// the program libraries are built from the member.
ResourceLibrary::ResourceLibrary(std::shared_ptr<Device> ip_device)
    : mp_device(std::move(ip_device)), mp_programs(std::make_unique<DrawingProgramLibrary>(mp_device)),
      mp_programCache(std::make_unique<ProgramCache>(mp_device)), mp_2dTextures(Create2DTextures()),
      mp_3dTextures(Create3DTextures()), mp_cubeMaps(CreateCubemaps()), mp_geometry(CreateGeometry())
{
}

ResourceLibrary::~ResourceLibrary() = default;

void ResourceLibrary::PurgeDeadKeys()
{
    // Only the four source caches are purged; drawing programs and the program cache stay as they
    // are.
    mp_cubeMaps->PurgeDeadKeys();
    mp_2dTextures->PurgeDeadKeys();
    mp_3dTextures->PurgeDeadKeys();
    mp_geometry->PurgeDeadKeys();
}

std::unique_ptr<ResourceLibrary::Texture2DCache> ResourceLibrary::Create2DTextures() const
{
    return std::make_unique<Texture2DCache>([this](Texture2DReferenceBase<true> const& i_key) {
        // The image source is dereferenced, so a key has to carry one by the time it gets here.
        return Texture2D::Create(mp_device, *i_key.GetImageSource(), i_key.UseMipmapping());
    });
}

std::unique_ptr<ResourceLibrary::Texture3DCache> ResourceLibrary::Create3DTextures() const
{
    return std::make_unique<Texture3DCache>([this](Texture3DReferenceBase<true> const& i_key) {
        return Texture3D::Create(mp_device, *i_key.GetVolumeSource(), i_key.UseMipmapping());
    });
}

std::unique_ptr<ResourceLibrary::CubeMapCache> ResourceLibrary::CreateCubemaps() const
{
    return std::make_unique<CubeMapCache>([this](CubeMapSourceBase<true> const& i_key) {
        std::shared_ptr<CubeMap> cubeMap = CubeMap::Create(mp_device);
        cubeMap->Load(i_key);
        // Mipmaps are computed from the base level, so this has to follow the loading of the
        // sides.
        cubeMap->GenerateMipmaps();
        return cubeMap;
    });
}

std::unique_ptr<ResourceLibrary::GeometryCache> ResourceLibrary::CreateGeometry() const
{
    return std::make_unique<GeometryCache>(
        [this](std::shared_ptr<IGeometrySource> const& i_key) -> std::shared_ptr<IGeometryBuffer> {
            auto buffer = SegmentedGeometryBuffer::Create(mp_device, i_key->GetGeometryType());
            // Loading everything the source offers, not what one program needs, lets programs with
            // different vertex inputs share the buffer.
            buffer->Load(*i_key, i_key->GetAvailableVertexData());
            return buffer;
        });
}

} // namespace vek

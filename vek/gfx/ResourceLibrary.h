#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/SimpleResourceCache.h"

#include <memory>

namespace vek {

class CubeMap;
class Device;
class DrawingProgramLibrary;
class IGeometryBuffer;
class ProgramCache;
class Texture2D;
class Texture3D;

// The GPU copies of a device's sources and its drawing programs, shared by everything that draws. Render thread
// only; PurgeDeadKeys needs the device's context current.
class VEKGFX_EXPORT ResourceLibrary
{
public:
    using Texture2DCache = SimpleResourceCache<Texture2DReferenceBase<true>, Texture2DReferenceBase<false>, Texture2D>;
    using Texture3DCache = SimpleResourceCache<Texture3DReferenceBase<true>, Texture3DReferenceBase<false>, Texture3D>;
    using CubeMapCache = SimpleResourceCache<CubeMapSourceBase<true>, CubeMapSourceBase<false>, CubeMap>;
    using GeometryCache =
        SimpleResourceCache<std::shared_ptr<IGeometrySource>, std::weak_ptr<IGeometrySource>, IGeometryBuffer>;

    // Throws std::invalid_argument for a null device, leaving nothing behind.
    static std::shared_ptr<ResourceLibrary> Create(std::shared_ptr<Device> ip_device);

    explicit ResourceLibrary(std::shared_ptr<Device> ip_device);
    ~ResourceLibrary();
    ResourceLibrary(ResourceLibrary const&) = delete;
    ResourceLibrary& operator=(ResourceLibrary const&) = delete;

    std::shared_ptr<Device> GetDevice() const { return mp_device; }
    DrawingProgramLibrary& GetPrograms() const { return *mp_programs; }
    ProgramCache& GetProgramCache() const { return *mp_programCache; }
    Texture2DCache& Get2DTextures() const { return *mp_2dTextures; }
    Texture3DCache& Get3DTextures() const { return *mp_3dTextures; }
    CubeMapCache& GetCubeMaps() const { return *mp_cubeMaps; }
    GeometryCache& GetGeometry() const { return *mp_geometry; }

    // Erases every entry whose source died: cube maps (unless all six sides live), 2D and 3D textures, geometry.
    void PurgeDeadKeys();

    std::unique_ptr<Texture2DCache> Create2DTextures() const;
    std::unique_ptr<Texture3DCache> Create3DTextures() const;
    // Loads all six sides, keeping what loads, and generates mipmaps.
    std::unique_ptr<CubeMapCache> CreateCubemaps() const;
    // Segmented buffers loaded with every attribute the source offers.
    std::unique_ptr<GeometryCache> CreateGeometry() const;

private:
    std::shared_ptr<Device> mp_device;
    std::unique_ptr<DrawingProgramLibrary> mp_programs;
    std::unique_ptr<ProgramCache> mp_programCache;
    std::unique_ptr<Texture2DCache> mp_2dTextures;
    std::unique_ptr<Texture3DCache> mp_3dTextures;
    std::unique_ptr<CubeMapCache> mp_cubeMaps;
    std::unique_ptr<GeometryCache> mp_geometry;
};

} // namespace vek

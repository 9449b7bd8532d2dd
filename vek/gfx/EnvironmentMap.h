#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/TextureReferences.h"

#include <memory>

namespace vek {

enum class EnvironmentMapType
{
    Black = 0,
    LongLat = 1,
    CubeMap = 2,
};

// The surroundings a metal material reflects: nothing, one latitude-longitude image, or a cube map. Copies share
// the cube-map copy; two maps built separately from equal cube-map sources are not equal.
class VEKGFX_EXPORT EnvironmentMap
{
public:
    EnvironmentMap() = default;
    explicit EnvironmentMap(std::shared_ptr<IImageSource> ip_image_source);
    explicit EnvironmentMap(CubeMapSourceBase<true> const& i_cube_map_source);

    EnvironmentMapType GetType() const;
    // Throw std::domain_error for another type.
    CubeMapSourceBase<true> const& GetCubeMapSource() const;
    std::shared_ptr<IImageSource> const& GetImageSource() const;

    bool operator==(EnvironmentMap const& i_other) const;
    bool operator!=(EnvironmentMap const& i_other) const { return !(*this == i_other); }

private:
    std::shared_ptr<IImageSource> mp_imageSource;
    std::shared_ptr<CubeMapSourceBase<true> const> mp_cubeMapSource;
};

} // namespace vek

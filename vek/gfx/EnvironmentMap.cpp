/*
 * Keeps no type field: the kind of map follows from which of two pointers is set. Each constructor
 * sets at most one, and neither set means black.
 */
#include "vek/gfx/EnvironmentMap.h"

namespace vek {

EnvironmentMap::EnvironmentMap(std::shared_ptr<IImageSource> ip_image_source)
    : mp_imageSource(std::move(ip_image_source))
{
    if (!mp_imageSource)
        throw std::invalid_argument("ip_image_source cannot be null");
}

// Copies the source into shared storage, so the map does not depend on the caller's object.
EnvironmentMap::EnvironmentMap(CubeMapSourceBase<true> const& i_cube_map_source)
    : mp_cubeMapSource(std::make_shared<CubeMapSourceBase<true> const>(i_cube_map_source))
{
}

EnvironmentMapType EnvironmentMap::GetType() const
{
    if (mp_imageSource)
        return EnvironmentMapType::LongLat;
    return mp_cubeMapSource ? EnvironmentMapType::CubeMap : EnvironmentMapType::Black;
}

// The reference points into the shared copy, so it must not outlive the last map holding that
// copy.
CubeMapSourceBase<true> const& EnvironmentMap::GetCubeMapSource() const
{
    if (mp_imageSource || !mp_cubeMapSource)
        throw std::domain_error("EnvironmentMap is not a cube map");
    return *mp_cubeMapSource;
}

std::shared_ptr<IImageSource> const& EnvironmentMap::GetImageSource() const
{
    if (!mp_imageSource)
        throw std::domain_error("EnvironmentMap is not a 2D texture");
    return mp_imageSource;
}

bool EnvironmentMap::operator==(EnvironmentMap const& i_other) const
{
    // Compares pointers, not contents; two black maps are equal because all their pointers are
    // null.
    return mp_imageSource == i_other.mp_imageSource && mp_cubeMapSource == i_other.mp_cubeMapSource;
}

} // namespace vek

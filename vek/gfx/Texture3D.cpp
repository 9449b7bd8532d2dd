/*
 * Turns a volume source into a GL 3D texture with one byte per voxel. Construction and later
 * reloads both go through Load, which checks the size, lets the source write into a temporary
 * buffer and uploads that buffer with the texture bound. The GL object is made before the first
 * Load and is released through the device, by the destructor or, when that first Load fails, by
 * the constructor.
 */
#include "vek/gfx/Texture3D.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/IVolumeSource.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/TextureRelease.h"

#include <VekUtility/MemoryStream.h>

#include <stdexcept>
#include <vector>

namespace vek {

std::shared_ptr<Texture3D> Texture3D::Create(std::shared_ptr<Device> ip_device, IVolumeSource const& i_volume_source,
                                             bool i_use_mipmapping)
{
    return std::make_shared<Texture3D>(std::move(ip_device), i_volume_source, i_use_mipmapping);
}

Texture3D::Texture3D(std::shared_ptr<Device> ip_device, IVolumeSource const& i_volume_source, bool i_use_mipmapping)
    : mp_device(std::move(ip_device)), mp_texture(CreateTextureObject(mp_device, GL_TEXTURE_3D))
{
    // The destructor does not run for an object whose constructor throws, so the texture object
    // made in the initialiser list has to be released here before the exception goes on.
    try {
        if (!Load(i_volume_source, i_use_mipmapping))
            throw std::runtime_error("Failed to load texture data from volume source");
    } catch (...) {
        ReleaseTextureObject(*mp_device, mp_texture);
        throw;
    }
}

Texture3D::~Texture3D()
{
    ReleaseTextureObject(*mp_device, mp_texture);
}

bool Texture3D::Load(IVolumeSource const& i_volume_source, bool i_use_mipmapping)
{
    SizeVoxels const size = i_volume_source.GetSize();
    if (size.GetColumns() == 0 || size.GetRows() == 0 || size.GetSlices() == 0)
        throw std::invalid_argument("i_volume_source.GetSize() cannot be empty");
    if (!size.FitsWithin(mp_device->GetMaximum3DTextureSize()))
        throw std::invalid_argument(
            "i_volume_source.GetSize() cannot be larger than GetDevice()->GetMaximum3DTextureSize()");

    // The buffer size and the source's writing share this stride. A stride of 8 with 3 rows and 2
    // slices gives 48 bytes, with no extra room between slices.
    std::size_t const rowStride = AlignedRowStride(size.GetColumns());
    std::vector<char> voxels(rowStride * size.GetRows() * size.GetSlices());
    {
        MemoryStream stream(voxels.data(), static_cast<unsigned long>(voxels.size()));
        i_volume_source.WriteVoxels(stream, rowStride);
    }

    ContextState& state = *mp_device->GetContextState();
    // Held until the return, so the binding spans the upload and the mipmap step.
    ScopedTextureBinding const binding(state, *mp_texture);
    bool const loaded = mp_texture->Load(state, GL_TEXTURE_3D, size, GL_RED, GL_RED, GL_UNSIGNED_BYTE, voxels.data());
    // The smaller levels are derived from the uploaded one, so a failed upload skips them.
    if (loaded && i_use_mipmapping)
        mp_texture->GenerateMipMaps(state);
    return loaded;
}

SizeVoxels Texture3D::GetSize() const
{
    return mp_texture->GetSize();
}

} // namespace vek

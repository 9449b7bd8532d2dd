/*
 * Fills the six faces of an OpenGL cube map from RGB8 images held in system memory. A side is
 * validated, written into a temporary row-aligned buffer and uploaded while the texture is bound
 * to unit 0; the overload for a whole source repeats this for the six sides. Mipmaps are a
 * separate step for after the sides are loaded.
 */
#include "vek/gfx/CubeMap.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/IImageSource.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/Internal/TextureRelease.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include <stdexcept>
#include <vector>

namespace vek {

std::shared_ptr<CubeMap> CubeMap::Create(std::shared_ptr<Device> ip_device)
{
    return std::make_shared<CubeMap>(std::move(ip_device));
}

// mp_texture is created from mp_device, so mp_device has to stay the first of the two members in
// the header.
CubeMap::CubeMap(std::shared_ptr<Device> ip_device)
    : mp_device(std::move(ip_device)), mp_texture(CreateTextureObject(mp_device, GL_TEXTURE_CUBE_MAP))
{
}

CubeMap::~CubeMap()
{
    ReleaseTextureObject(*mp_device, mp_texture);
}

bool CubeMap::Load(CubeMapSide i_side, IImageSource const& i_image_source)
{
    SizePixels const size = i_image_source.GetSize();
    if (!size.IsSquare())
        throw std::invalid_argument("i_image_source.GetSize() must be square");
    if (size.IsEmpty())
        throw std::invalid_argument("i_image_source.GetSize() must be non-empty");
    if (!size.FitsWithin(mp_device->GetMaximumCubeMapTextureSize()))
        throw std::invalid_argument(
            "i_image_source.GetSize() cannot be larger than GetDevice()->GetMaximumCubeMapTextureSize()");
    if (i_image_source.GetPixelFormat() != KnownPixelFormat::RGB8)
        throw std::invalid_argument("only RGB8 pixel format currently supported");
    // The cast turns a negative value into a huge one, so this single comparison keeps the index
    // into the six-entry face table in range.
    if (static_cast<unsigned>(i_side) > 5)
        throw std::runtime_error("unexpected value for i_side");

    // RGB8 takes three bytes per pixel: a row 5 pixels wide has 15 bytes of colour before any
    // padding that AlignedRowStride adds.
    std::size_t const rowStride = AlignedRowStride(size.GetWidth() * 3);
    std::vector<unsigned char> pixels(rowStride * size.GetHeight());
    i_image_source.WritePixels(pixels.data(), rowStride, pixels.size());

    ContextState& state = *mp_device->GetContextState();
    auto const binding = state::CreateScopedState(
        state.TextureBindings[0], TextureBindingParameters{mp_texture->GetTexture(), GL_TEXTURE_CUBE_MAP});
    // The push selects unit 0 only when the binding changed.
    state.ActiveTextureUnit.Set(0);
    // Indexed by the numeric value of i_side, so the order must match CubeMapSide: value 2 picks
    // the negative Y face.
    GLenum const faces[] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                            GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
                            GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_POSITIVE_Z};
    return mp_texture->Load(state, faces[static_cast<unsigned>(i_side)], size, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE,
                            pixels.data());
}

// Sides uploaded before a failure keep their new contents; nothing is rolled back.
bool CubeMap::Load(CubeMapSourceBase<true> const& i_source)
{
    bool loaded = false;
    for (CubeMapSide const side : {CubeMapSide::NegativeX, CubeMapSide::NegativeY, CubeMapSide::NegativeZ,
                                   CubeMapSide::PositiveX, CubeMapSide::PositiveY, CubeMapSide::PositiveZ}) {
        loaded = Load(side, *i_source.GetSourceForSide(side));
        if (!loaded)
            return false;
    }
    return loaded;
}

// OpenGL refuses to build mipmaps for a cube map whose six faces do not match in size and format,
// so load all sides first.
bool CubeMap::GenerateMipmaps()
{
    return mp_texture->GenerateMipMaps(*mp_device->GetContextState());
}

} // namespace vek

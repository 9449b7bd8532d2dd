/*
 * Wraps a GL 2D texture whose storage may be larger than the image in it: m_workingSize is the
 * part in use, while the allocation size is read from the texture object. Both constructors first
 * create the object and then fill it, through Load with pixels or through Resize with empty
 * storage, and later calls to either replace the contents or the size. The pixel format is fixed
 * at construction. The attach and detach methods act on whichever frame buffer is bound at the
 * time, so the caller has to bind it first.
 */
#include "vek/gfx/Texture2D.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/IImageSource.h"
#include "vek/gfx/Internal/GLTexture.h"
#include "vek/gfx/Internal/ScopedTextureBinding.h"
#include "vek/gfx/Internal/TextureRelease.h"

#include <stdexcept>
#include <vector>

namespace vek {

namespace {

// Attaches mipmap level 0; a name of 0 empties the attachment point instead.
void Texture2DAttachToCurrent(GLenum i_attachment, GLuint i_name)
{
    GetCurrentGLFunctions().glFramebufferTexture2D(GL_FRAMEBUFFER, i_attachment, GL_TEXTURE_2D, i_name, 0);
}

} // namespace

std::shared_ptr<Texture2D> Texture2D::Create(std::shared_ptr<Device> ip_device, IImageSource const& i_image_source,
                                             bool i_use_mipmapping)
{
    return std::make_shared<Texture2D>(std::move(ip_device), i_image_source, i_use_mipmapping);
}

std::shared_ptr<Texture2D> Texture2D::Create(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                                             SizePixels const& i_allocation_size, KnownPixelFormat i_external_format)
{
    return std::make_shared<Texture2D>(std::move(ip_device), i_working_size, i_allocation_size, i_external_format);
}

Texture2D::Texture2D(std::shared_ptr<Device> ip_device, IImageSource const& i_image_source, bool i_use_mipmapping)
    : mp_device(std::move(ip_device)), mp_texture(CreateTextureObject(mp_device, GL_TEXTURE_2D)),
      m_format(i_image_source.GetPixelFormat())
{
    // A constructor that throws does not run the destructor, so the texture object made in the
    // initialiser list has to be released here. The format check sits inside the block for the
    // same reason.
    try {
        if (m_format == KnownPixelFormat::None)
            throw std::invalid_argument("i_image_source.GetPixelFormat() cannot be None");
        if (!Load(i_image_source, i_use_mipmapping))
            throw std::runtime_error("Failed to load texture data from image source");
    } catch (...) {
        ReleaseTextureObject(*mp_device, mp_texture);
        throw;
    }
}

Texture2D::Texture2D(std::shared_ptr<Device> ip_device, SizePixels const& i_working_size,
                     SizePixels const& i_allocation_size, KnownPixelFormat i_external_format)
    : mp_device(std::move(ip_device)), mp_texture(CreateTextureObject(mp_device, GL_TEXTURE_2D)),
      m_format(i_external_format)
{
    // Same cleanup as in the other constructor: the object already exists when a check or the
    // allocation fails.
    try {
        if (m_format == KnownPixelFormat::None)
            throw std::invalid_argument("i_external_format cannot be None");
        if (!Resize(i_working_size, i_allocation_size))
            throw std::runtime_error("Texture2D allocation failed!");
    } catch (...) {
        ReleaseTextureObject(*mp_device, mp_texture);
        throw;
    }
}

Texture2D::~Texture2D()
{
    ReleaseTextureObject(*mp_device, mp_texture);
}

// Makes the image's size both the allocation and the working size, leaving no spare margin. The
// checks run before the pixel buffer is allocated, so a rejected source leaves the texture
// unchanged.
bool Texture2D::Load(IImageSource const& i_image_source, bool i_use_mipmapping)
{
    SizePixels const size = i_image_source.GetSize();
    if (!size.FitsWithin(mp_device->GetMaximum2DTextureSize()))
        throw std::invalid_argument(
            "i_image_source.GetSize() cannot be larger than GetDevice()->GetMaximum2DTextureSize()");
    if (size.IsEmpty())
        throw std::invalid_argument("i_image_source.GetSize() cannot be empty");
    if (i_image_source.GetPixelFormat() != m_format)
        throw std::domain_error("IImageSource to load must have same pixel format as Texture2D");

    // The stride may exceed the width times the bytes per pixel, so the buffer size is computed
    // from it, and the source is given the same value to place its rows.
    std::size_t const rowStride = AlignedRowStride(size.GetWidth() * GetBytesPerPixel(m_format));
    // The source writes every row; filling the buffer first would only double the memory traffic of a large image.
    std::size_t const bytes = rowStride * size.GetHeight();
    std::unique_ptr<unsigned char[]> const p_pixels(new unsigned char[bytes]);
    i_image_source.WritePixels(p_pixels.get(), rowStride, bytes);

    ContextState& state = *mp_device->GetContextState();
    GLPixelTransfer const transfer = GetGLTextureFormat(m_format);
    // Held until the method returns, so the binding covers the mipmap generation as well as the
    // upload.
    ScopedTextureBinding const binding(state, *mp_texture);
    bool const loaded =
        mp_texture->Load(state, GL_TEXTURE_2D, size, transfer.format, transfer.format, transfer.type, p_pixels.get());
    // Mipmaps are derived from the level just uploaded, so they are built only after a successful
    // load; a failed one also keeps the old working size.
    if (loaded) {
        if (i_use_mipmapping)
            mp_texture->GenerateMipMaps(state);
        m_workingSize = size;
    }
    return loaded;
}

// Checks both sizes before touching the storage. The working size may be anything from non-empty
// up to the allocation size, in each dimension.
bool Texture2D::Resize(SizePixels const& i_working_size, SizePixels const& i_allocation_size)
{
    if (!i_allocation_size.FitsWithin(mp_device->GetMaximum2DTextureSize()))
        throw std::invalid_argument("i_allocation_size cannot be larger than GetDevice()->GetMaximum2DTextureSize()");
    if (i_working_size.IsEmpty())
        throw std::invalid_argument("i_working_size cannot be empty");
    if (!i_working_size.FitsWithin(i_allocation_size))
        throw std::invalid_argument("i_allocation_size won't fit i_working_size");
    // With an unchanged allocation only the working size moves and the pixels stay: going from 100
    // x 100 to 120 x 90 inside 128 x 128 makes no GL upload. Any difference reallocates, a smaller
    // size included.
    if (i_allocation_size != GetAllocationSize()) {
        GLPixelTransfer const transfer = GetGLTextureFormat(m_format);
        // The null pointer asks for storage without data, so the contents are undefined until
        // something is drawn or loaded. On failure the working size keeps its old value.
        if (!mp_texture->Load(*mp_device->GetContextState(), GL_TEXTURE_2D, i_allocation_size, transfer.format,
                              transfer.format, transfer.type, nullptr))
            return false;
    }
    m_workingSize = i_working_size;
    return true;
}

void Texture2D::CopyFromFramebuffer(std::shared_ptr<IFrameBuffer> const& ip_source)
{
    if (!ip_source)
        throw std::invalid_argument("ip_source cannot be null");
    // Compares working sizes only; the two allocations may differ, since the copy is limited to
    // the working area.
    if (ip_source->GetWorkingSize() != m_workingSize)
        throw std::invalid_argument("ip_source must have the same working size as this Texture2D");
    GLTextureCopy::CopyFromFrameBuffer(*mp_device->GetContextState(), ip_source->GetName(), *mp_texture, m_workingSize);
}

SizePixels Texture2D::GetAllocationSize() const
{
    // Read from the texture object and not stored a second time, so it cannot disagree with the
    // storage after a failed allocation.
    SizeVoxels const& size = mp_texture->GetSize();
    return SizePixels(size.GetColumns(), size.GetRows());
}

std::uint32_t Texture2D::GetName() const
{
    return mp_texture->GetTexture();
}

void Texture2D::AttachToCurrentFrameBufferColor()
{
    Texture2DAttachToCurrent(GL_COLOR_ATTACHMENT0, mp_texture->GetTexture());
}

void Texture2D::DetachFromCurrentFrameBufferColor()
{
    // Empties the colour slot of the bound frame buffer without checking that this texture is the
    // one in it; the depth and stencil versions do the same.
    Texture2DAttachToCurrent(GL_COLOR_ATTACHMENT0, 0);
}

void Texture2D::AttachToCurrentFrameBufferDepth()
{
    // Fills the depth slot alone. A packed format such as Depth24Stencil8 needs the stencil method
    // called too if it is to serve both roles.
    Texture2DAttachToCurrent(GL_DEPTH_ATTACHMENT, mp_texture->GetTexture());
}

void Texture2D::DetachFromCurrentFrameBufferDepth()
{
    Texture2DAttachToCurrent(GL_DEPTH_ATTACHMENT, 0);
}

void Texture2D::AttachToCurrentFrameBufferStencil()
{
    Texture2DAttachToCurrent(GL_STENCIL_ATTACHMENT, mp_texture->GetTexture());
}

void Texture2D::DetachFromCurrentFrameBufferStencil()
{
    Texture2DAttachToCurrent(GL_STENCIL_ATTACHMENT, 0);
}

} // namespace vek

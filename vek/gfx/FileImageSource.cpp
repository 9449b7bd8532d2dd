#include "vek/gfx/FileImageSource.h"

#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/PngImageCodec.h"
#include "vek/logging/DefaultLog.h"

#include <stb_image.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace vek {

namespace {

struct StbImageFree
{
    void operator()(unsigned char* ip_pixels) const { stbi_image_free(ip_pixels); }
};

// The component counts a file may hold for a format; two-component files (grey and alpha) count as grey.
bool ComponentsMatch(int i_components, KnownPixelFormat i_format)
{
    switch (i_format) {
    case KnownPixelFormat::Grayscale8:
        return i_components == 1 || i_components == 2;
    case KnownPixelFormat::RGB8:
        return i_components == 3;
    case KnownPixelFormat::RGBA8:
        return i_components == 4;
    default:
        return false;
    }
}

// The bytes stb hands back per pixel for a format: grey with alpha comes back as grey.
int DecodedComponents(KnownPixelFormat i_format)
{
    return static_cast<int>(GetBytesPerPixel(i_format));
}

// The same limit as the PNG decoder's, so that a header alone cannot make a later decode exhaust memory.
bool FitsDecodeLimit(int i_width, int i_height, int i_components)
{
    unsigned long long const bytes = static_cast<unsigned long long>(i_width) *
                                     static_cast<unsigned long long>(i_height) *
                                     static_cast<unsigned long long>(i_components);
    return bytes <= PngImageCodec::c_maxDecodedBytes;
}

} // namespace

std::shared_ptr<FileImageSource> FileImageSource::Create(std::string const& i_path)
{
    try {
        return std::make_shared<FileImageSource>(i_path);
    } catch (std::runtime_error const&) {
        return nullptr;
    }
}

FileImageSource::FileImageSource(std::string i_path)
    : m_path(std::move(i_path)), m_size(GetDimensions(m_path)), m_format(GetPixelFormat(m_path))
{
    if (m_size.IsEmpty())
        throw std::runtime_error("Failed to load image from file");
    int const components = m_format == KnownPixelFormat::None ? 4 : DecodedComponents(m_format);
    if (!FitsDecodeLimit(static_cast<int>(m_size.GetWidth()), static_cast<int>(m_size.GetHeight()), components)) {
        DefaultLog::Start(Log::Error) << "Image file too large to decode: " << m_path << " (" << m_size.GetWidth()
                                      << " x " << m_size.GetHeight() << ")" << std::endl;
        throw std::runtime_error("image file too large to decode");
    }
}

SizePixels FileImageSource::GetDimensions(std::string const& i_path)
{
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info(i_path.c_str(), &width, &height, &components) == 0) {
        DefaultLog::Start(Log::Error) << "Failed to read image from file: " << i_path << std::endl;
        return {};
    }
    return SizePixels(static_cast<unsigned long>(width), static_cast<unsigned long>(height));
}

KnownPixelFormat FileImageSource::GetPixelFormat(std::string const& i_path)
{
    int width = 0;
    int height = 0;
    int components = 0;
    if (stbi_info(i_path.c_str(), &width, &height, &components) == 0) {
        DefaultLog::Start(Log::Error) << "Failed to read image from file: " << i_path << std::endl;
        throw std::runtime_error("couldn't load image from file");
    }
    switch (components) {
    case 1:
    case 2:
        return KnownPixelFormat::Grayscale8;
    case 3:
        return KnownPixelFormat::RGB8;
    case 4:
        return KnownPixelFormat::RGBA8;
    default:
        DefaultLog::Start(Log::Error) << "Image file has unsupported pixel format: " << i_path << std::endl;
        return KnownPixelFormat::None;
    }
}

void FileImageSource::WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const
{
    // The file is outside input: its layout decides how many bytes a row takes, so it must match the format
    // the caller sized the destination for. Probing first keeps a grown file from being decoded at all.
    int width = 0;
    int height = 0;
    int components = 0;
    auto const changed = [&] {
        return SizePixels(static_cast<unsigned long>(width), static_cast<unsigned long>(height)) != m_size;
    };
    if (stbi_info(m_path.c_str(), &width, &height, &components) == 0)
        throw std::runtime_error("could not load image from file");
    if (changed() || !ComponentsMatch(components, m_format))
        throw std::runtime_error("image file changed since image source creation");

    std::size_t const bytesPerPixel = GetBytesPerPixel(m_format);
    std::size_t const rowBytes = m_size.GetWidth() * bytesPerPixel;
    CheckImageDestination(ip_pixels, i_row_stride, i_max_bytes_written, rowBytes, m_size.GetHeight());

    // Decoded with the count found at creation: a transparency chunk adds an alpha channel the probe does not
    // report, and grey with alpha comes back as grey.
    std::unique_ptr<unsigned char, StbImageFree> const p_decoded(
        stbi_load(m_path.c_str(), &width, &height, &components, DecodedComponents(m_format)));
    if (!p_decoded)
        throw std::runtime_error("could not load image from file");
    if (changed())
        throw std::runtime_error("image file changed since image source creation");

    auto* const p_out = static_cast<unsigned char*>(ip_pixels);
    for (std::size_t row = 0; row < m_size.GetHeight(); ++row)
        std::memcpy(p_out + row * i_row_stride, p_decoded.get() + row * rowBytes, rowBytes);
}

} // namespace vek

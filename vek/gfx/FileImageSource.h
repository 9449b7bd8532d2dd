#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IImageSource.h"

#include <memory>
#include <string>

namespace vek {

// An image file on disk, decoded again each time its pixels are wanted; it keeps only what it learned at
// creation. The kind of file is told from its contents, not its extension.
class VEKGFX_EXPORT FileImageSource final : public IImageSource
{
public:
    // Empty when the file cannot be read as an image.
    static std::shared_ptr<FileImageSource> Create(std::string const& i_path);

    explicit FileImageSource(std::string i_path);

    // Empty size, with an ERROR log line, when the file cannot be read.
    static SizePixels GetDimensions(std::string const& i_path);
    // None, with an ERROR log line, for an unsupported component count; throws when the file cannot be read.
    static KnownPixelFormat GetPixelFormat(std::string const& i_path);

    SizePixels GetSize() const override { return m_size; }
    KnownPixelFormat GetPixelFormat() const override { return m_format; }
    // Throws when the file no longer decodes to the size and layout found at creation.
    void WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const override;

private:
    std::string m_path;
    SizePixels m_size;
    KnownPixelFormat m_format;
};

} // namespace vek

/*
 * Lets the engine read a QImage by copying its rows into a buffer that the engine supplies. Both
 * constructors leave m_image in RGBA8888, one by converting and one by refusing anything else,
 * which is why GetPixelFormat can return a constant and WritePixels can copy raw bytes.
 */
#include "VekComponents/ImageSource.h"

#include "Logger/Log.h"

#include <algorithm>
#include <cstring>

namespace VekComponents {

ImageSource::ImageSource(QImage image)
    : m_image(std::make_shared<QImage>(image.convertToFormat(QImage::Format_RGBA8888)))
{
}

ImageSource::ImageSource(std::shared_ptr<QImage> image) : m_image(std::move(image))
{
    if (!m_image || m_image->format() != QImage::Format_RGBA8888)
        LOGGER_FATAL_ABORT("ImageSource", "only RGBA8888 format is supported for source QImage");
}

ImageSource::~ImageSource() = default;

vek::SizePixels ImageSource::GetSize() const
{
    return vek::SizePixels(static_cast<unsigned long>(m_image->width()), static_cast<unsigned long>(m_image->height()));
}

vek::KnownPixelFormat ImageSource::GetPixelFormat() const
{
    return vek::KnownPixelFormat::RGBA8;
}

void ImageSource::WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const
{
    const QImage& image = *m_image;
    const auto byteCount = static_cast<std::size_t>(image.sizeInBytes());
    // An image without pixels has no buffer to copy from, so it leaves the destination untouched.
    if (byteCount == 0)
        return;
    const auto bytesPerLine = static_cast<std::size_t>(image.bytesPerLine());
    auto* destination = static_cast<unsigned char*>(ip_pixels);
    if (byteCount <= i_max_bytes_written && i_row_stride == bytesPerLine) {
        std::memcpy(destination, image.constBits(), byteCount);
        return;
    }
    // The smaller length keeps a row from spilling into the next one when the destination stride
    // is the narrower.
    const std::size_t rowLength = std::min(i_row_stride, bytesPerLine);
    for (int row = 0; row < image.height(); ++row) {
        const std::size_t offset = static_cast<std::size_t>(row) * i_row_stride;
        // Rows are written whole or not at all: with a stride of 512, 400-byte rows and a limit of
        // 1000, rows 0 and 1 end at 400 and 912, and row 2 would end at 1424, so copying stops.
        if (offset + rowLength > i_max_bytes_written)
            break;
        std::memcpy(destination + offset, image.constScanLine(row), rowLength);
    }
}

} // namespace VekComponents

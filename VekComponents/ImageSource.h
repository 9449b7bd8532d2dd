#pragma once

#include "VekComponentsExport.h"
#include "vek/gfx/IImageSource.h"

#include <QImage>

#include <memory>

namespace VekComponents {

// A Qt image seen by the engine as an 8-bit RGBA image source: the panoramic slice picture, the clipping caps'
// slice texture and the environment image of metal materials.
//
// Threads: the engine may read it from any thread; a shared image must not change while a load reads it.
class VEKCOMPONENTS_EXPORT ImageSource : public vek::IImageSource
{
public:
    // Keeps a copy converted to RGBA8888, whatever the image's format.
    explicit ImageSource(QImage image);
    // Shares the image, so its later changes show through; it must be RGBA8888 (anything else is fatal).
    explicit ImageSource(std::shared_ptr<QImage> image);
    ~ImageSource() override;

    vek::SizePixels GetSize() const override;
    vek::KnownPixelFormat GetPixelFormat() const override;
    void WritePixels(void* ip_pixels, std::size_t i_row_stride, std::size_t i_max_bytes_written) const override;

private:
    std::shared_ptr<QImage> m_image;
};

} // namespace VekComponents

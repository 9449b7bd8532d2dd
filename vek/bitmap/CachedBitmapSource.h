#pragma once

#include "VekBitmapExport.h"
#include "vek/bitmap/IBitmapSource.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vek {

// An immutable bitmap in memory. Copies share the pixel buffer and never copy pixels; the deleter given at
// construction runs once, on the thread that releases the last copy. A moved-from bitmap is empty (0 x 0,
// stride 0, no buffer) and keeps its format.
// Threads: const operations may run on several threads at once.
class VEKBITMAP_EXPORT CachedBitmapSource : public IBitmapSource
{
public:
    CachedBitmapSource(PixelFormat i_format, const char* ip_buffer, std::function<void(const char*)> i_deleter,
                       SizePixels i_size, unsigned long i_row_stride);
    CachedBitmapSource(CachedBitmapSource const& i_other);
    CachedBitmapSource(CachedBitmapSource&& io_other) noexcept;
    CachedBitmapSource& operator=(CachedBitmapSource i_other) noexcept;
    ~CachedBitmapSource() override;

    PixelFormat GetPixelFormat() const override;
    SizePixels GetSize() const override;
    const char* GetBuffer() const { return m_buffer.get(); }
    unsigned long GetBufferSize() const;
    unsigned long GetRowStride() const { return m_row_stride; }

    static CachedBitmapSource CreateEmpty(PixelFormat i_format);
    // A packed copy that shares no memory with the source.
    static CachedBitmapSource Create(IBitmapSource const& i_source);
    static CachedBitmapSource Create(PixelFormat i_format, std::vector<char> i_pixels, SizePixels const& i_size);
    static CachedBitmapSource Create(PixelFormat i_format, std::vector<char> i_pixels, SizePixels const& i_size,
                                     unsigned long i_row_stride);

    template <typename T>
    static CachedBitmapSource Create(PixelFormat i_format, std::vector<T> i_pixels, SizePixels const& i_size,
                                     unsigned long i_row_stride);

    // The container is moved to the heap and lives as long as the bitmap; the provider names its pixels.
    template <typename C>
    static CachedBitmapSource Create(PixelFormat i_format, C i_container,
                                     std::function<const char*(C const&)> const& i_pixels_provider,
                                     SizePixels const& i_size, unsigned long i_row_stride);

    // Packed rows of exactly width x height values (more are accepted and ignored).
    template <PixelFormat F>
    static CachedBitmapSource Create(std::vector<PixelRawTypeT<F>> i_pixels, SizePixels const& i_size);

protected:
    void WritePixels_(std::ostream& io_stream, unsigned long i_row_stride) const override;
    using IBitmapSource::WritePixels_;

private:
    [[noreturn]] static void ThrowBufferTooSmall();

    PixelFormat m_format;
    SizePixels m_size;
    unsigned long m_row_stride;
    std::shared_ptr<const char> m_buffer;
};

template <typename T>
CachedBitmapSource CachedBitmapSource::Create(PixelFormat i_format, std::vector<T> i_pixels, SizePixels const& i_size,
                                              unsigned long i_row_stride)
{
    // Checked here as well as by the byte-vector factory: a short vector would be read past its end.
    if (i_pixels.size() * sizeof(T) < MinBitmapBufferLength(i_format, i_row_stride, i_size)) {
        ThrowBufferTooSmall();
    }
    return Create<std::vector<T>>(
        i_format, std::move(i_pixels),
        [](std::vector<T> const& i_vector) { return reinterpret_cast<const char*>(i_vector.data()); }, i_size,
        i_row_stride);
}

template <typename C>
CachedBitmapSource CachedBitmapSource::Create(PixelFormat i_format, C i_container,
                                              std::function<const char*(C const&)> const& i_pixels_provider,
                                              SizePixels const& i_size, unsigned long i_row_stride)
{
    if (!i_pixels_provider) {
        throw std::invalid_argument("i_pixels_provider is not callable.");
    }
    // Held by the deleter, so the container goes with the last copy of the bitmap, or at once when the
    // constructor refuses it.
    auto holder = std::make_shared<C>(std::move(i_container));
    const char* pixels = i_pixels_provider(*holder);
    return CachedBitmapSource(
        i_format, pixels, [holder = std::move(holder)](const char*) mutable { holder.reset(); }, i_size, i_row_stride);
}

template <PixelFormat F>
CachedBitmapSource CachedBitmapSource::Create(std::vector<PixelRawTypeT<F>> i_pixels, SizePixels const& i_size)
{
    if (i_pixels.size() < i_size.GetNbPixels()) {
        ThrowBufferTooSmall();
    }
    return Create<PixelRawTypeT<F>>(F, std::move(i_pixels), i_size, MinBitmapRowStride(F, i_size.GetWidth()));
}

} // namespace vek

/*
 * Implements the size handling of volume sources and the reading of voxels of any format as
 * doubles. ReadVoxels picks a converting reader for the runtime format and lets it consume a fresh
 * stream.
 */
#include "vek/imaging/IDenseVolumeSource.h"

#include "vek/imaging/internal/DoubleValueStreamFromBinaryInputStreamFactory.h"

namespace vek {

namespace internal {

template <PixelFormat F>
typename DoubleValueStreamFromBinaryInputStreamFactory<F>::Function
DoubleValueStreamFromBinaryInputStreamFactory<F>::value()
{
    return [](VoxelStream&& i_stream, unsigned long i_count) {
        return ValueStream<double>(BinaryStreamValueReader<PixelRawTypeT<F>, double>(std::move(i_stream)), i_count);
    };
}

} // namespace internal

IDenseVolumeSource::IDenseVolumeSource(SizeVoxels const& i_size) : m_size(i_size) {}

IDenseVolumeSource::IDenseVolumeSource(IDenseVolumeSource&& io_other) noexcept : m_size(io_other.m_size)
{
    io_other.m_size = SizeVoxels();
}

IDenseVolumeSource::~IDenseVolumeSource() = default;

ValueStream<double> IDenseVolumeSource::ReadVoxels() const
{
    // Uses the specialization below, which converts; the general template would throw for any
    // format other than Double.
    return ReadVoxels<PixelFormat::Double>();
}

template <> ValueStream<double> IDenseVolumeSource::ReadVoxels<PixelFormat::Double>() const
{
    VoxelStream stream = GetVoxelStream_();
    // Every format's factory has to share one Function type, so that the switch can return it.
    const auto factory = SwitchOnPixelFormat(GetVoxelFormat(), [](auto i_format) {
        return internal::DoubleValueStreamFromBinaryInputStreamFactory<decltype(i_format)::value>::value();
    });
    return factory(std::move(stream), m_size.GetNbVoxels());
}

} // namespace vek

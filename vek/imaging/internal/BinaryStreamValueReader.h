#pragma once

#include "vek/imaging/VoxelStream.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vek {
namespace internal {

// Reads raw values of type R from a voxel stream in chunks of 512 and delivers them as values of type T. A
// trailing part of a value at the end of the stream is dropped.
template <typename R, typename T> class BinaryStreamValueReader
{
public:
    explicit BinaryStreamValueReader(VoxelStream&& i_stream) : m_stream(std::move(i_stream)), m_staging(512, R()) {}

    void operator()(std::vector<T>& o_values)
    {
        m_stream.read(reinterpret_cast<char*>(m_staging.data()),
                      static_cast<std::streamsize>(m_staging.size() * sizeof(R)));
        const std::size_t count = static_cast<std::size_t>(m_stream.gcount()) / sizeof(R);
        o_values.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            o_values[i] = static_cast<T>(m_staging[i]);
        }
    }

private:
    VoxelStream m_stream;
    std::vector<R> m_staging;
};

// Same type: reads straight into the caller's vector.
template <typename R> class BinaryStreamValueReader<R, R>
{
public:
    explicit BinaryStreamValueReader(VoxelStream&& i_stream, std::size_t i_chunk_size = 512)
        : m_stream(std::move(i_stream)), m_chunk_size(i_chunk_size)
    {
    }

    void operator()(std::vector<R>& o_values)
    {
        o_values.resize(m_chunk_size);
        m_stream.read(reinterpret_cast<char*>(o_values.data()), static_cast<std::streamsize>(m_chunk_size * sizeof(R)));
        o_values.resize(static_cast<std::size_t>(m_stream.gcount()) / sizeof(R));
    }

private:
    VoxelStream m_stream;
    std::size_t m_chunk_size;
};

} // namespace internal
} // namespace vek

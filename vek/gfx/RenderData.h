#pragma once

#include <cstddef>
#include <stdexcept>

namespace vek {
namespace renderdata {

// Plain vertex components as the GPU reads them, packed without padding.
template <class T, class Tag = void> struct Vec2
{
    T x, y;
};
template <class T, class Tag = void> struct Vec3
{
    T x, y, z;
};
template <class T, class Tag = void> struct Vec4
{
    T x, y, z, w;
};

// A byte pointer and a stride: writing stores a T and steps by the stride, so one iterator can walk one
// attribute of an interleaved vertex layout.
template <class T> class OutputIterator
{
public:
    OutputIterator() = default;
    OutputIterator(char* ip_data, std::size_t i_stride) : mp_data(ip_data), m_stride(i_stride) {}
    // Over a buffer at an offset; the stride must hold the offset and one element.
    OutputIterator(char* ip_buffer, std::size_t i_offset, std::size_t i_stride)
        : mp_data(ip_buffer ? ip_buffer + i_offset : nullptr), m_stride(i_stride)
    {
        if (i_stride < i_offset + sizeof(T))
            throw std::invalid_argument("output iterator stride must be >= (offset + sizeof(T))");
    }

    char* GetPointer() const { return mp_data; }
    std::size_t GetStride() const { return m_stride; }

    void Write(T const& i_value)
    {
        *reinterpret_cast<T*>(mp_data) = i_value;
        mp_data += m_stride;
    }

    bool operator==(OutputIterator const& i_other) const { return mp_data == i_other.mp_data; }
    bool operator!=(OutputIterator const& i_other) const { return mp_data != i_other.mp_data; }

private:
    char* mp_data = nullptr;
    std::size_t m_stride = sizeof(T);
};

// A writable strided window; empty (not requested) when begin equals end.
template <class T> class OutputRange
{
public:
    OutputRange() = default;
    OutputRange(OutputIterator<T> i_begin, OutputIterator<T> i_end) : m_begin(i_begin), m_end(i_end) {}

    OutputIterator<T> const& begin() const { return m_begin; }
    OutputIterator<T> const& end() const { return m_end; }
    bool IsEmpty() const { return m_begin == m_end; }
    std::size_t GetSize() const
    {
        return IsEmpty() ? 0
                         : static_cast<std::size_t>(m_end.GetPointer() - m_begin.GetPointer()) / m_begin.GetStride();
    }

private:
    OutputIterator<T> m_begin;
    OutputIterator<T> m_end;
};

} // namespace renderdata
} // namespace vek

#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace vek {

// The voxels a dense volume owns: a vector handed over by its maker, or memory left uninitialised for a
// builder that writes every voxel itself, so that a block of tens of megabytes is touched once instead of
// zero-filled first. Copies copy the values.
// Threads: a value; any number of threads may read it, and write disjoint voxels of it.
template <typename T> class VoxelBuffer
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "voxels are plain values");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = T const*;

    explicit VoxelBuffer(std::vector<T> i_values) : m_values(std::move(i_values)) {}

    // i_count voxels of indeterminate value, starting at a multiple of i_alignment (a power of two). Throws
    // std::bad_alloc where the memory cannot be had.
    static VoxelBuffer CreateUninitialized(std::size_t i_count, std::size_t i_alignment = alignof(T))
    {
        const std::size_t alignment = std::max(i_alignment, alignof(T));
        if (i_count > std::vector<T>().max_size()) {
            throw std::bad_alloc();
        }
        VoxelBuffer buffer{std::vector<T>()};
        buffer.mp_memory = std::unique_ptr<T, AlignedDelete>(
            static_cast<T*>(::operator new(std::max<std::size_t>(i_count, 1) * sizeof(T), std::align_val_t(alignment))),
            AlignedDelete{alignment});
        buffer.m_count = i_count;
        return buffer;
    }

    VoxelBuffer(VoxelBuffer&& io_other) noexcept
        : m_values(std::move(io_other.m_values)), mp_memory(std::move(io_other.mp_memory)),
          m_count(std::exchange(io_other.m_count, 0))
    {
    }
    VoxelBuffer& operator=(VoxelBuffer&& io_other) noexcept
    {
        m_values = std::move(io_other.m_values);
        mp_memory = std::move(io_other.mp_memory);
        m_count = std::exchange(io_other.m_count, 0);
        return *this;
    }
    VoxelBuffer(VoxelBuffer const& i_other) : VoxelBuffer(std::vector<T>(i_other.begin(), i_other.end())) {}
    VoxelBuffer& operator=(VoxelBuffer const& i_other) { return *this = VoxelBuffer(i_other); }

    T* data() { return mp_memory ? mp_memory.get() : m_values.data(); }
    T const* data() const { return mp_memory ? mp_memory.get() : m_values.data(); }
    std::size_t size() const { return mp_memory ? m_count : m_values.size(); }
    T* begin() { return data(); }
    T* end() { return data() + size(); }
    T const* begin() const { return data(); }
    T const* end() const { return data() + size(); }
    T& operator[](std::size_t i_index) { return data()[i_index]; }
    T const& operator[](std::size_t i_index) const { return data()[i_index]; }

    friend bool operator==(VoxelBuffer const& i_left, VoxelBuffer const& i_right)
    {
        return std::equal(i_left.begin(), i_left.end(), i_right.begin(), i_right.end());
    }
    friend bool operator!=(VoxelBuffer const& i_left, VoxelBuffer const& i_right) { return !(i_left == i_right); }

private:
    struct AlignedDelete
    {
        std::size_t alignment;
        void operator()(T* ip_memory) const { ::operator delete(ip_memory, std::align_val_t(alignment)); }
    };

    std::vector<T> m_values;
    std::unique_ptr<T, AlignedDelete> mp_memory;
    std::size_t m_count = 0;
};

} // namespace vek

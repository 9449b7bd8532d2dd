/*
 * Lets a range-based for loop run over a polyline's segments without storing them.
 * PolylineSegments hands out iterators at segment 0 and at the count, and each iterator builds its
 * Segment from two neighbouring index positions when first dereferenced. Range and iterators share
 * ownership of the data, so an iterator stays usable after its range is gone.
 */
#pragma once

#include "vek/math3d/PolylineData.h"
#include "vek/math3d/Segment.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vek {

// Walks the segments of polyline data; the current segment is built once per position and cached.
template <typename T, std::size_t N> class PolylineSegmentIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Segment<T, N>;
    using difference_type = std::ptrdiff_t;
    using pointer = const Segment<T, N>*;
    using reference = const Segment<T, N>&;

    PolylineSegmentIterator(std::shared_ptr<const PolylineData<T, N>> ip_data, std::uint64_t i_segment)
        : mp_data(std::move(ip_data)), m_segment(i_segment)
    {
        // Tests the member, since the parameter has been moved from by now.
        if (!mp_data) {
            throw std::invalid_argument("ip_data cannot be null");
        }
    }

    // The reference points into this iterator and ends with its next increment or its destruction.
    // On a closed triangle, segment 2 reads index positions 2 and 3, which hold points 2 and 0.
    // The end iterator must not be dereferenced.
    const Segment<T, N>& operator*() const
    {
        if (!m_segment_cache) {
            const std::size_t first = static_cast<std::size_t>(m_segment);
            m_segment_cache.emplace(mp_data->GetPoint(first), mp_data->GetPoint(first + 1));
        }
        return *m_segment_cache;
    }

    const Segment<T, N>* operator->() const { return &**this; }

    PolylineSegmentIterator& operator++()
    {
        ++m_segment;
        m_segment_cache.reset();
        return *this;
    }

    PolylineSegmentIterator operator++(int)
    {
        PolylineSegmentIterator previous = *this;
        ++*this;
        return previous;
    }

    std::uint64_t GetSegmentNumber() const { return m_segment; }

    bool operator==(const PolylineSegmentIterator& i_other) const { return m_segment == i_other.m_segment; }
    bool operator!=(const PolylineSegmentIterator& i_other) const { return m_segment != i_other.m_segment; }

private:
    std::shared_ptr<const PolylineData<T, N>> mp_data;
    std::uint64_t m_segment;
    // Filled inside the const operator*, so threads must not share one iterator without locking,
    // even just to read.
    mutable std::optional<Segment<T, N>> m_segment_cache;
};

template <typename T, std::size_t N> class PolylineSegments
{
public:
    PolylineSegments(std::shared_ptr<const PolylineData<T, N>> ip_data, std::uint64_t i_count)
        : mp_data(std::move(ip_data)), m_count(i_count)
    {
    }

    PolylineSegmentIterator<T, N> begin() const { return PolylineSegmentIterator<T, N>(mp_data, 0); }
    PolylineSegmentIterator<T, N> end() const { return PolylineSegmentIterator<T, N>(mp_data, m_count); }
    std::uint64_t size() const { return m_count; }

private:
    std::shared_ptr<const PolylineData<T, N>> mp_data;
    std::uint64_t m_count;
};

} // namespace vek

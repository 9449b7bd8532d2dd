/*
 * Offers several views of one shared PolylineData: its segments, its index range, its length and
 * its plain point list. The constructor checks the data pointer, then derives the segment view and
 * the index range from it. Length, point list and zero-length test are worked out afresh on each
 * call.
 */
#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineData.h"
#include "vek/math3d/PolylineIndex.h"
#include "vek/math3d/PolylineSegments.h"
#include "vek/math3d/Range.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vek {

// A polyline over shared data; copies share the data, never the points.
template <typename T, std::size_t N> class Polyline
{
public:
    // PolylineData refuses fewer than two points, so there is at least one segment and the
    // subtraction cannot wrap. Three open points make two segments and a range from (0, 0.0) to
    // (1, 1.0).
    explicit Polyline(std::shared_ptr<const PolylineData<T, N>> ip_data)
        : mp_data(CheckedData(std::move(ip_data))), m_segments(mp_data, mp_data->GetSegmentCount()),
          m_index_range(PolylineIndex(0, 0.0), PolylineIndex(mp_data->GetSegmentCount() - 1, 1.0))
    {
    }

    const std::shared_ptr<const PolylineData<T, N>>& GetData() const { return mp_data; }
    const PolylineSegments<T, N>& GetSegments() const { return m_segments; }
    const Range<PolylineIndex>& GetIndexRange() const { return m_index_range; }
    bool IsClosed() const { return mp_data->IsClosed(); }

    T GetLength() const
    {
        T length = T(0);
        for (const Segment<T, N>& segment : m_segments) {
            length += segment.GetLength();
        }
        return length;
    }

    // One point per index, without the repeated first point of a closed polyline.
    std::vector<Point<T, N>> GetPointSequence() const
    {
        const std::vector<std::uint32_t>& indices = mp_data->GetIndices();
        const std::vector<Point<T, N>>& points = mp_data->GetPoints()->GetPoints();
        std::vector<Point<T, N>> sequence;
        sequence.reserve(indices.size());
        for (const std::uint32_t index : indices) {
            sequence.push_back(points[index]);
        }
        // Compares indices, not coordinates: closed indices 0, 1, 2, 0 give three points, while an
        // open polyline that ends where it began keeps both end points.
        if (indices.front() == indices.back()) {
            sequence.pop_back();
        }
        return sequence;
    }

    bool ContainsZeroLengthSegments() const
    {
        for (const Segment<T, N>& segment : m_segments) {
            // Tiny segments count too: in float, a length of 1e-20 squares to 1e-40, below the
            // smallest normal value.
            if (GetSquaredLength(segment.GetEnd() - segment.GetStart()) < std::numeric_limits<T>::min()) {
                return true;
            }
        }
        return false;
    }

private:
    static std::shared_ptr<const PolylineData<T, N>> CheckedData(std::shared_ptr<const PolylineData<T, N>> ip_data)
    {
        if (!ip_data) {
            throw std::invalid_argument("ip_data cannot be null");
        }
        return ip_data;
    }

    // Must stay the first member, because the initialisers of the other two read it.
    std::shared_ptr<const PolylineData<T, N>> mp_data;
    PolylineSegments<T, N> m_segments;
    Range<PolylineIndex> m_index_range;
};

} // namespace vek

#pragma once

#include "VekSlicingExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Polyline.h"
#include "vek/math3d/Vector.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace vek {

// A slice surface as flat rectangles: one frame per segment of the lower contour that has a length, swept
// by the height along up. Frames are computed on access.
// Threads: immutable; any thread may read it.
class VEKSLICING_EXPORT SliceGeometryFrames
{
public:
    // Walks frame indices; refers to the frames it came from, which must outlive it.
    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Frame<double>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Frame<double>;

        Iterator(SliceGeometryFrames const* ip_frames, std::size_t i_index) : mp_frames(ip_frames), m_index(i_index) {}

        Frame<double> operator*() const { return (*mp_frames)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator previous = *this;
            ++m_index;
            return previous;
        }
        bool operator==(Iterator const& i_other) const { return m_index == i_other.m_index; }
        bool operator!=(Iterator const& i_other) const { return m_index != i_other.m_index; }

    private:
        SliceGeometryFrames const* mp_frames;
        std::size_t m_index;
    };

    SliceGeometryFrames(Polyline<double, 3> const& i_lower_contour, Vector<double, 3> const& i_up, double i_height);

    std::size_t size() const { return m_segment_count - m_degenerate_segments.size(); }
    bool empty() const { return size() == 0; }

    // No bounds check: the index must be below size().
    Frame<double> operator[](std::size_t i_index) const;
    Frame<double> front() const { return (*this)[0]; }
    Frame<double> back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    std::size_t GetSegmentIndexFromFrameIndex_(std::size_t i_frame_index) const;

private:
    std::shared_ptr<const PolylineData<double, 3>> mp_contour;
    std::size_t m_segment_count;
    Vector<double, 3> m_up;
    double m_height;
    // Per degenerate segment, in segment order: how many segments with a length precede it.
    std::vector<std::size_t> m_degenerate_segments;
};

} // namespace vek

/*
 * Presents the contour's segments as rectangles while leaving out those without length. The
 * constructor records only where segments were left out; access translates a frame index into a
 * segment index and builds the frame from the shared contour points.
 */
#include "vek/slicing/SliceGeometryFrames.h"

#include <algorithm>
#include <limits>

namespace vek {

SliceGeometryFrames::SliceGeometryFrames(Polyline<double, 3> const& i_lower_contour, Vector<double, 3> const& i_up,
                                         double i_height)
    : mp_contour(i_lower_contour.GetData()),
      m_segment_count(static_cast<std::size_t>(i_lower_contour.GetSegments().size())), m_up(i_up), m_height(i_height)
{
    std::size_t withLength = 0;
    for (std::size_t segment = 0; segment < m_segment_count; ++segment) {
        const Vector<double, 3> d = mp_contour->GetPoint(segment + 1) - mp_contour->GetPoint(segment);
        if (GetSquaredLength(d) < std::numeric_limits<double>::min()) {
            // The count never falls, so the list is sorted, as the binary search below needs.
            // Segment lengths 5, 0, 0, 3 give {1, 1} and two frames.
            m_degenerate_segments.push_back(withLength);
        } else {
            ++withLength;
        }
    }
}

Frame<double> SliceGeometryFrames::operator[](std::size_t i_index) const
{
    const std::size_t segment = GetSegmentIndexFromFrameIndex_(i_index);
    const Point<double, 3>& start = mp_contour->GetPoint(segment);
    // Never near zero for a valid index, because the translation skips degenerate segments.
    const Vector<double, 3> d = mp_contour->GetPoint(segment + 1) - start;
    return Frame<double>(start, d, m_up, GetLength(d), m_height);
}

std::size_t SliceGeometryFrames::GetSegmentIndexFromFrameIndex_(std::size_t i_frame_index) const
{
    if (m_degenerate_segments.empty()) {
        return i_frame_index;
    }
    // Entries equal to the index count too, since those segments lie before the frame. With {1,
    // 1}, frame 0 skips none and frame 1 skips two, giving segment 3.
    const auto skipped = std::upper_bound(m_degenerate_segments.begin(), m_degenerate_segments.end(), i_frame_index);
    return i_frame_index + static_cast<std::size_t>(skipped - m_degenerate_segments.begin());
}

} // namespace vek

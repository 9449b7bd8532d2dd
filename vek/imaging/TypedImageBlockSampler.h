#pragma once

#include "vek/imaging/ImageBlock.h"
#include "vek/imaging/ImageBlockSampler.h"
#include "vek/math3d/TrilinearInterpolation.h"

#include <array>
#include <limits>

namespace vek {

// The interpolation of ImageBlock<F> over its raw voxels, written out for the compiler to inline into
// loops over many points. ImageBlock uses it for its own values, so both give the same bits.
// Threads: a light view; the voxels must outlive it. Any number of threads may call it at once.
template <PixelFormat F> class ImageBlockInterpolation
{
public:
    using Value = PixelRawTypeT<F>;

    ImageBlockInterpolation(Value const* ip_voxels, SizeVoxels const& i_size, Size<double, 3> const& i_voxel_size,
                            Rect<double, 3> const& i_sampling_bounds)
        : mp_voxels(ip_voxels)
    {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            m_lower[axis] = i_sampling_bounds.GetOrigin()[axis];
            m_upper[axis] = i_sampling_bounds.GetOrigin()[axis] + i_sampling_bounds.GetExtent()[axis];
            m_voxel_size[axis] = i_voxel_size[axis];
        }
        m_counts = {i_size.GetColumns(), i_size.GetRows(), i_size.GetSlices()};
        m_strides = {1, m_counts[0], m_counts[0] * m_counts[1]};
    }

    // The value at a point clamped into the sampling bounds, which must not be empty.
    double operator()(Point<double, 3> const& i_point) const
    {
        unsigned long index[3];
        Point<double, 3> fraction;
        unsigned long offset = 0;
        std::array<unsigned long, 3> step;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            double clamped = i_point[axis];
            if (clamped < m_lower[axis]) {
                clamped = m_lower[axis];
            } else if (m_upper[axis] < clamped) {
                clamped = m_upper[axis];
            }
            // Never negative: the clamped point lies at or beyond the first voxel centre.
            const double u = (clamped - 0.5 * m_voxel_size[axis]) / m_voxel_size[axis];
            index[axis] = static_cast<unsigned long>(u);
            fraction[axis] = u - static_cast<double>(index[axis]);
            offset += index[axis] * m_strides[axis];
            // On the far faces the missing neighbours repeat the last voxel along that axis.
            step[axis] = index[axis] + 1 < m_counts[axis] ? m_strides[axis] : 0;
        }
        Value const* corner = mp_voxels + offset;
        const std::array<double, 8> values = {static_cast<double>(corner[0]),
                                              static_cast<double>(corner[step[0]]),
                                              static_cast<double>(corner[step[1]]),
                                              static_cast<double>(corner[step[0] + step[1]]),
                                              static_cast<double>(corner[step[2]]),
                                              static_cast<double>(corner[step[0] + step[2]]),
                                              static_cast<double>(corner[step[1] + step[2]]),
                                              static_cast<double>(corner[step[0] + step[1] + step[2]])};
        return TrilinearInterpolation(values, fraction);
    }

private:
    Value const* mp_voxels;
    std::array<double, 3> m_lower;
    std::array<double, 3> m_upper;
    std::array<double, 3> m_voxel_size;
    std::array<unsigned long, 3> m_counts;
    std::array<unsigned long, 3> m_strides;
};

// What ImageBlockSampler gives for an ImageBlock<F>: NaN outside the physical bounds, the interpolated
// value inside them.
// Threads: a light view; the block must outlive it. Any number of threads may call it at once.
template <PixelFormat F> class TypedImageBlockSampler
{
public:
    explicit TypedImageBlockSampler(ImageBlock<F> const& i_block)
        : m_interpolation(i_block.GetVoxels().GetData().data(), i_block.GetSize(), i_block.GetVoxelSize(),
                          i_block.GetSamplingBounds()),
          m_empty(i_block.GetPhysicalBounds().IsEmpty())
    {
        // The bounds test of Rect::Contains, its sums made once.
        const Rect<double, 3>& bounds = i_block.GetPhysicalBounds();
        for (std::size_t axis = 0; axis < 3; ++axis) {
            m_lower[axis] = bounds.GetOrigin()[axis];
            m_upper[axis] = bounds.GetOrigin()[axis] + bounds.GetExtent()[axis];
        }
    }

    double operator()(Point<double, 3> const& i_point) const
    {
        bool inside = !m_empty;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            inside = inside && m_lower[axis] <= i_point[axis] && i_point[axis] <= m_upper[axis];
        }
        if (!inside) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return m_interpolation(i_point);
    }

private:
    ImageBlockInterpolation<F> m_interpolation;
    std::array<double, 3> m_lower;
    std::array<double, 3> m_upper;
    bool m_empty;
};

// Calls i_visit with the TypedImageBlockSampler of the block behind a sampler and returns true, or returns
// false where the block is no ImageBlock or has no voxels.
template <typename Visitor> bool VisitTypedImageBlockSampler(ImageBlockSampler const& i_sampler, Visitor&& i_visit)
{
    IRegularImageBlock const& block = i_sampler.GetImageBlock();
    if (block.GetSize().GetNbVoxels() == 0) {
        return false;
    }
    bool visited = false;
    auto visit = [&](auto i_format) {
        constexpr PixelFormat format = decltype(i_format)::value;
        if (auto typed = dynamic_cast<ImageBlock<format> const*>(&block)) {
            i_visit(TypedImageBlockSampler<format>(*typed));
            visited = true;
        }
    };
    switch (block.GetVoxelFormat()) {
    case PixelFormat::Int8:
        visit(std::integral_constant<PixelFormat, PixelFormat::Int8>());
        break;
    case PixelFormat::UInt8:
        visit(std::integral_constant<PixelFormat, PixelFormat::UInt8>());
        break;
    case PixelFormat::UInt12:
        visit(std::integral_constant<PixelFormat, PixelFormat::UInt12>());
        break;
    case PixelFormat::Int16:
        visit(std::integral_constant<PixelFormat, PixelFormat::Int16>());
        break;
    case PixelFormat::UInt16:
        visit(std::integral_constant<PixelFormat, PixelFormat::UInt16>());
        break;
    case PixelFormat::Int32:
        visit(std::integral_constant<PixelFormat, PixelFormat::Int32>());
        break;
    case PixelFormat::UInt32:
        visit(std::integral_constant<PixelFormat, PixelFormat::UInt32>());
        break;
    case PixelFormat::Float:
        visit(std::integral_constant<PixelFormat, PixelFormat::Float>());
        break;
    case PixelFormat::Double:
        visit(std::integral_constant<PixelFormat, PixelFormat::Double>());
        break;
    default:
        break;
    }
    return visited;
}

} // namespace vek

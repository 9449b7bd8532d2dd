#pragma once

#include "ViewPanes/Overlay/TransformProvider.h"

#include "vek/math3d/Frame.h"

#include <vector>

namespace ViewPanes {
namespace Overlay {

// A slice of several frames laid side by side along the view's x axis, in the order given, each starting where
// the previous one ends; a point is mapped through the frame whose plane is nearest to it (the earlier frame on
// equal distances), the identity when there are no frames.
class VIEWPANES_EXPORT MultiFrameTransformProvider : public Private::TransformProviderImpl
{
public:
    static TransformProvider create(const std::vector<vek::Frame<double>>& frames, vek::Matrix<double> frameToView,
                                    vek::Matrix<double> preTransform);

    MultiFrameTransformProvider(const std::vector<vek::Frame<double>>& frames, const vek::Matrix<double>& frameToView,
                                const vek::Matrix<double>& preTransform);
    vek::Matrix<double> getTransform(const vek::Point<double, 3>& point) const override;
    bool equalTo(std::shared_ptr<TransformProviderImpl> other) const override;

private:
    std::vector<vek::Frame<double>> m_frames;
    std::vector<vek::Matrix<double>> m_transforms;
};

} // namespace Overlay
} // namespace ViewPanes

#pragma once

#include "ViewPanes/Overlay/TransformProvider.h"

#include "vek/math3d/Frame.h"

namespace ViewPanes {
namespace Overlay {

// A flat slice: model points go through preTransform into the frame's local coordinates (x along right from the
// origin, y along up, z along the normal), then through frameToView into the view.
class VIEWPANES_EXPORT SingleFrameTransformProvider : public Private::TransformProviderImpl
{
public:
    static TransformProvider create(const vek::Frame<double>& frame, vek::Matrix<double> frameToView,
                                    vek::Matrix<double> preTransform);

    SingleFrameTransformProvider(const vek::Frame<double>& frame, const vek::Matrix<double>& frameToView,
                                 const vek::Matrix<double>& preTransform);
    vek::Matrix<double> getTransform(const vek::Point<double, 3>& point) const override;
    bool equalTo(std::shared_ptr<TransformProviderImpl> other) const override;

private:
    vek::Frame<double> m_frame;
    vek::Matrix<double> m_transform;
};

} // namespace Overlay
} // namespace ViewPanes

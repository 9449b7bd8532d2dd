#pragma once

#include "ViewPanes/Overlay/TransformProvider.h"

namespace ViewPanes {
namespace Overlay {

// One transform for every point: the 3D view and the panoramic view.
class VIEWPANES_EXPORT SimpleTransformProvider : public Private::TransformProviderImpl
{
public:
    static TransformProvider create(const vek::Matrix<double>& transform);

    explicit SimpleTransformProvider(const vek::Matrix<double>& transform);
    vek::Matrix<double> getTransform(const vek::Point<double, 3>& point) const override;
    bool equalTo(std::shared_ptr<TransformProviderImpl> other) const override;

private:
    vek::Matrix<double> m_transform;
};

} // namespace Overlay
} // namespace ViewPanes

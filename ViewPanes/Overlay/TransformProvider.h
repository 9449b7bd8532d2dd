#pragma once

#include "ViewPanesExport.h"

#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <memory>

namespace ViewPanes {
namespace Overlay {

namespace Private {

// An immutable mapping from model points to view coordinates.
class VIEWPANES_EXPORT TransformProviderImpl
{
public:
    virtual ~TransformProviderImpl();
    // The transform valid at the point and around it.
    virtual vek::Matrix<double> getTransform(const vek::Point<double, 3>& point) const = 0;
    // Whether other describes the same mapping (of this implementation's kind).
    virtual bool equalTo(std::shared_ptr<TransformProviderImpl> other) const = 0;
};

} // namespace Private

// How an overlay item maps its 3D model points into the 2D coordinates of a view: asked for a point, the 4 x 4
// transform that maps that point and its neighbourhood. A cheap value type over a shared, immutable
// implementation; two providers are equal when their implementations describe the same mapping, judged by the
// left operand's kind.
// Threads: UI thread.
class VIEWPANES_EXPORT TransformProvider
{
public:
    // The identity everywhere (one implementation shared by every default provider).
    TransformProvider();
    // A null implementation is a broken precondition: fatal.
    explicit TransformProvider(std::shared_ptr<Private::TransformProviderImpl> impl);

    vek::Matrix<double> getTransform(const vek::Point<double, 3>& point) const;

    bool operator==(const TransformProvider& other) const;
    bool operator!=(const TransformProvider& other) const { return !(*this == other); }

private:
    std::shared_ptr<Private::TransformProviderImpl> m_impl;
};

} // namespace Overlay
} // namespace ViewPanes

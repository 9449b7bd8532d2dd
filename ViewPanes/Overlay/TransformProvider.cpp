/*
 * Supplies the matrices that take model points to view coordinates, behind the value type
 * TransformProvider, which forwards lookups and comparisons to a shared implementation. The
 * default, the simple and the single-frame kinds answer with the same matrix for any point, while
 * the multi-frame kind searches for the frame whose plane is nearest. Frame matrices are combined
 * in the constructors, so a lookup only has to pick one. Equality first casts the other
 * implementation to the left one's kind and then compares the stored data.
 */
#include "ViewPanes/Overlay/TransformProvider.h"

#include "ViewPanes/Overlay/MultiFrameTransformProvider.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/SingleFrameTransformProvider.h"

#include "vek/math3d/Plane.h"

#include <Logger/Log.h>

#include <cmath>
#include <limits>

namespace ViewPanes {
namespace Overlay {
namespace Private {

TransformProviderImpl::~TransformProviderImpl() = default;

} // namespace Private

namespace {

class TransformProviderDefaultImpl : public Private::TransformProviderImpl
{
public:
    vek::Matrix<double> getTransform(const vek::Point<double, 3>&) const override { return vek::Matrix<double>(); }
    // There is no state to compare, so the kind alone decides: a SimpleTransformProvider that
    // holds an identity matrix is still unequal to this one.
    bool equalTo(std::shared_ptr<TransformProviderImpl> other) const override
    {
        return dynamic_cast<const TransformProviderDefaultImpl*>(other.get()) != nullptr;
    }
};

// Default providers copy only this pointer; the object has no state, so sharing it cannot tie them
// to each other.
const std::shared_ptr<Private::TransformProviderImpl> default_impl = std::make_shared<TransformProviderDefaultImpl>();

// Exact, field by field; the normal follows from right and up. Any NaN makes frames unequal.
bool equalFrames(const vek::Frame<double>& a, const vek::Frame<double>& b)
{
    return a.GetOrigin() == b.GetOrigin() && a.GetRight() == b.GetRight() && a.GetUp() == b.GetUp() &&
           a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// Frame-local coordinates to model coordinates.
vek::Matrix<double> frameMatrix(const vek::Frame<double>& frame)
{
    // Sends local (x, y, z) to origin + x * right + y * up + z * normal. With origin (10, 20, 30)
    // and axes parallel to the model's, local (2, 3, 0) becomes (12, 23, 30). The providers below
    // use the inverse, from model to frame.
    return vek::Matrix<double>(frame.GetOrigin(), frame.GetRight(), frame.GetUp(), frame.GetNormal());
}

} // namespace

TransformProvider::TransformProvider() : m_impl(default_impl) {}

TransformProvider::TransformProvider(std::shared_ptr<Private::TransformProviderImpl> impl) : m_impl(std::move(impl))
{
    // Checked once here, so getTransform() and operator== can use m_impl without a test of their
    // own.
    if (!m_impl)
        LOGGER_FATAL_ABORT("TransformProvider", "implementation object is null!");
}

vek::Matrix<double> TransformProvider::getTransform(const vek::Point<double, 3>& point) const
{
    return m_impl->getTransform(point);
}

bool TransformProvider::operator==(const TransformProvider& other) const
{
    return m_impl->equalTo(other.m_impl);
}

TransformProvider SimpleTransformProvider::create(const vek::Matrix<double>& transform)
{
    return TransformProvider(std::make_shared<SimpleTransformProvider>(transform));
}

SimpleTransformProvider::SimpleTransformProvider(const vek::Matrix<double>& transform) : m_transform(transform) {}

vek::Matrix<double> SimpleTransformProvider::getTransform(const vek::Point<double, 3>&) const
{
    return m_transform;
}

bool SimpleTransformProvider::equalTo(std::shared_ptr<TransformProviderImpl> other) const
{
    const auto* simple = dynamic_cast<const SimpleTransformProvider*>(other.get());
    // Another kind makes the cast null and the answer false; the matrices are compared only after
    // the cast has succeeded.
    return simple && simple->m_transform == m_transform;
}

TransformProvider SingleFrameTransformProvider::create(const vek::Frame<double>& frame, vek::Matrix<double> frameToView,
                                                       vek::Matrix<double> preTransform)
{
    return TransformProvider(std::make_shared<SingleFrameTransformProvider>(frame, frameToView, preTransform));
}

// The product applies its factors from right to left and is formed once, after which m_frame
// serves only equalTo(). The inverse needs right, up and normal to be linearly independent. With a
// frame at (10, 20, 30), axes parallel to the model's and identities for the other two matrices,
// model point (12, 23, 30) maps to (2, 3, 0).
SingleFrameTransformProvider::SingleFrameTransformProvider(const vek::Frame<double>& frame,
                                                           const vek::Matrix<double>& frameToView,
                                                           const vek::Matrix<double>& preTransform)
    : m_frame(frame), m_transform(frameToView * frameMatrix(frame).GetInverse() * preTransform)
{
}

vek::Matrix<double> SingleFrameTransformProvider::getTransform(const vek::Point<double, 3>&) const
{
    return m_transform;
}

bool SingleFrameTransformProvider::equalTo(std::shared_ptr<TransformProviderImpl> other) const
{
    const auto* single = dynamic_cast<const SingleFrameTransformProvider*>(other.get());
    // Comparing the matrices alone would not be enough: width and height do not enter the product,
    // so frames that differ only in size share a matrix but are unequal here.
    return single && equalFrames(single->m_frame, m_frame) && single->m_transform == m_transform;
}

TransformProvider MultiFrameTransformProvider::create(const std::vector<vek::Frame<double>>& frames,
                                                      vek::Matrix<double> frameToView, vek::Matrix<double> preTransform)
{
    return TransformProvider(std::make_shared<MultiFrameTransformProvider>(frames, frameToView, preTransform));
}

MultiFrameTransformProvider::MultiFrameTransformProvider(const std::vector<vek::Frame<double>>& frames,
                                                         const vek::Matrix<double>& frameToView,
                                                         const vek::Matrix<double>& preTransform)
    : m_frames(frames)
{
    m_transforms.reserve(frames.size());
    double offset = 0.0;
    // Adds one matrix per frame in the frames' order; getTransform() and equalTo() rely on one
    // index fitting both lists.
    for (const vek::Frame<double>& frame : frames) {
        // Lays the frames side by side: each is shifted along its local x by the widths of those
        // before it, so widths 10, 20 and 5 give shifts of 0, 10 and 30. The shift sits between
        // the inverse and frameToView, so it is measured in frame units and gets the view's
        // scaling along with the picture.
        m_transforms.push_back(frameToView * vek::Matrix<double>::Translate(offset, 0.0, 0.0) *
                               frameMatrix(frame).GetInverse() * preTransform);
        offset += frame.GetWidth();
    }
}

vek::Matrix<double> MultiFrameTransformProvider::getTransform(const vek::Point<double, 3>& point) const
{
    double nearest = std::numeric_limits<double>::max();
    const vek::Matrix<double>* transform = nullptr;
    for (std::size_t index = 0; index < m_frames.size(); ++index) {
        // The plane has no borders, so a frame can win even when the point lies far outside its
        // width and height.
        const vek::Plane<double> plane(m_frames[index].GetNormal(), m_frames[index].GetOrigin());
        const double distance = std::fabs(plane.GetSignedDistance(point));
        // The strict comparison keeps the first of equally near frames: distances 3, 1 and 1
        // select the second frame.
        if (distance < nearest) {
            nearest = distance;
            transform = &m_transforms[index];
        }
    }
    // Nothing is chosen when there are no frames, or when the distances are NaN and fail each
    // comparison; the answer is then a default matrix, as from a default provider.
    return transform ? *transform : vek::Matrix<double>();
}

bool MultiFrameTransformProvider::equalTo(std::shared_ptr<TransformProviderImpl> other) const
{
    const auto* multi = dynamic_cast<const MultiFrameTransformProvider*>(other.get());
    // Equal sizes are settled first, so the loop can index the other provider's lists with this
    // one's count.
    if (!multi || multi->m_frames.size() != m_frames.size())
        return false;
    for (std::size_t index = 0; index < m_frames.size(); ++index) {
        if (!equalFrames(multi->m_frames[index], m_frames[index]) || multi->m_transforms[index] != m_transforms[index])
            return false;
    }
    return true;
}

} // namespace Overlay
} // namespace ViewPanes

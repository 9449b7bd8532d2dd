/*
 * Checks how transform providers turn model points into view points and when two providers count
 * as equal. A test asks a provider for the transform that holds at a position and applies it to
 * that point or to another one. With several frames the position decides which frame's transform
 * comes back, so the same point can land elsewhere when asked for from another place. Frames are
 * given by origin, right and up direction, width and height.
 */
#include "ViewPanes/Overlay/TransformProvider.h"
#include "ViewPanes/Overlay/MultiFrameTransformProvider.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/SingleFrameTransformProvider.h"

#include <gtest/gtest.h>

namespace {

using namespace ViewPanes::Overlay;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;
using M = vek::Matrix<double>;

// Allows for rounding in the matrix products, which an exact comparison of points would not.
void expectNear(const P3& expected, const P3& actual)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(expected[axis], actual[axis], 1e-12) << "axis " << axis;
}

TEST(TransformProvider, EqualityFollowsTheKindAndTheMapping)
{
    const vek::Frame<double> frame(P3(1, 2, 3), V3(1, 0, 0), V3(0, 1, 0), 10, 20);
    // Differs from frame only in the z of its origin, 4 instead of 3.
    const vek::Frame<double> otherFrame(P3(1, 2, 4), V3(1, 0, 0), V3(0, 1, 0), 10, 20);
    struct Case
    {
        const char* name;
        TransformProvider left;
        TransformProvider right;
        bool equal;
    };
    // The kind counts as well as the content: a single and a multi provider over the same frame
    // and matrices are unequal. The default and the simple provider are compared both ways round,
    // since each side has to notice the other's kind.
    const Case cases[] = {
        {"two defaults", TransformProvider(), TransformProvider(), true},
        {"default and simple identity", TransformProvider(), SimpleTransformProvider::create(M()), false},
        {"simple identity and default", SimpleTransformProvider::create(M()), TransformProvider(), false},
        {"simple, equal matrices", SimpleTransformProvider::create(M::Scale(2.0)),
         SimpleTransformProvider::create(M::Scale(2.0)), true},
        {"simple, other matrices", SimpleTransformProvider::create(M::Scale(2.0)),
         SimpleTransformProvider::create(M::Scale(3.0)), false},
        {"single frame, equal", SingleFrameTransformProvider::create(frame, M::Scale(2.0), M()),
         SingleFrameTransformProvider::create(frame, M::Scale(2.0), M()), true},
        {"single frame, other frame-to-view", SingleFrameTransformProvider::create(frame, M::Scale(2.0), M()),
         SingleFrameTransformProvider::create(frame, M::Scale(3.0), M()), false},
        {"single frame, other frame", SingleFrameTransformProvider::create(frame, M(), M()),
         SingleFrameTransformProvider::create(otherFrame, M(), M()), false},
        {"multi frame, equal", MultiFrameTransformProvider::create({frame, otherFrame}, M(), M()),
         MultiFrameTransformProvider::create({frame, otherFrame}, M(), M()), true},
        {"multi frame, other count", MultiFrameTransformProvider::create({frame, otherFrame}, M(), M()),
         MultiFrameTransformProvider::create({frame}, M(), M()), false},
        {"single and multi over one frame", SingleFrameTransformProvider::create(frame, M(), M()),
         MultiFrameTransformProvider::create({frame}, M(), M()), false},
    };
    // Both operators are checked on each pair, so that they cannot drift apart.
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, c.left == c.right) << c.name;
        EXPECT_EQ(!c.equal, c.left != c.right) << c.name;
    }
}

TEST(TransformProvider, SingleFrameMapsModelPointsThroughTheFrameIntoTheView)
{
    // A frame standing in the xz plane: right along x, up along z, so its normal is -y.
    const vek::Frame<double> frame(P3(10, 5, 0), V3(1, 0, 0), V3(0, 0, 1), 30, 20);
    const TransformProvider provider =
        SingleFrameTransformProvider::create(frame, M::Scale(2.0, -2.0, 1.0), M::Translate(0.0, 0.0, 1.0));
    // The last matrix acts first and moves (14, 6, 2) to (14, 6, 3). Seen from the frame's origin
    // that is 4 to the right, 3 up and, as the normal is -y, -1 in depth. Scaling by (2, -2, 1)
    // gives (8, -6, -1).
    expectNear(P3(2 * 4.0, -2 * 3.0, -1.0), provider.getTransform(P3()) * P3(14, 6, 2));
}

TEST(TransformProvider, MultiFrameLaysFramesSideBySideAndPicksTheNearestPlane)
{
    // Two frames meeting at a right angle: the first in the plane y = 0, the second in the plane x = 10.
    const vek::Frame<double> first(P3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), 10, 5);
    const vek::Frame<double> second(P3(10, 0, 0), V3(0, 1, 0), V3(0, 0, 1), 8, 5);
    const M frameToView = M::Translate(100.0, 0.0, 0.0) * M::Scale(3.0);
    const TransformProvider provider = MultiFrameTransformProvider::create({first, second}, frameToView, M());

    // The second frame's origin lands where frameToView maps (width of the first frame, 0, 0).
    expectNear(frameToView * P3(10, 0, 0), provider.getTransform(P3(10, 0.5, 0)) * P3(10, 0, 0));
    // In the second frame (10, 2, 1) is 2 to the right and 1 up. The first frame's width of 10 is
    // added, giving (12, 1, 0), which frameToView maps to (136, 3, 0).
    expectNear(frameToView * P3(12, 1, 0), provider.getTransform(P3(10, 2, 1)) * P3(10, 2, 1));
    // Nearer the first plane.
    expectNear(frameToView * P3(3, 1, 0), provider.getTransform(P3(3, 0.1, 1)) * P3(3, 0, 1));
    // Exactly as far from both planes: the first frame wins.
    const P3 between(7, 3, 0);
    // The point (7, 3, 0) is 3 away from y = 0 and 3 from x = 10. Whole numbers keep the tie
    // exact, and the matrices can be compared without a tolerance.
    EXPECT_EQ(provider.getTransform(P3(3, 0, 0)), provider.getTransform(between));
    EXPECT_NE(provider.getTransform(P3(10, 3, 0)), provider.getTransform(between));
}

TEST(TransformProvider, MultiFrameWithoutFramesIsTheIdentity)
{
    // With no frame to choose, neither of the two scales is applied, wherever the position lies.
    const TransformProvider provider = MultiFrameTransformProvider::create({}, M::Scale(4.0), M::Scale(2.0));
    EXPECT_EQ(M(), provider.getTransform(P3(1, 2, 3)));
    EXPECT_EQ(M(), provider.getTransform(P3(-1e9, 0, 7)));
}

TEST(TransformProviderDeathTest, NullImplementationIsFatal)
{
    // A null implementation already fails in the constructor, not at the first use.
    EXPECT_DEATH(TransformProvider(std::shared_ptr<Private::TransformProviderImpl>()),
                 "TransformProvider: implementation object is null!");
}

} // namespace

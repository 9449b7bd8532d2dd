/*
 * Checks a piecewise linear curve between, on and beyond its points, and with one point or none.
 */
#include "Utilities/LinearTransform.h"

#include <gtest/gtest.h>

TEST(LinearTransform, InterpolatesHoldsAboveAndExtrapolatesBelow)
{
    const Utilities::LinearTransform curve({{0.0, 0.0}, {1.0, 10.0}, {2.0, 30.0}});
    // Below the first point the first slope goes on: -1.0 gives 0 - 1 x 10 = -10. Above the last,
    // y stays 30.
    const struct
    {
        double x;
        double y;
    } cases[] = {{0.5, 5.0}, {1.0, 10.0}, {1.5, 20.0}, {2.0, 30.0}, {5.0, 30.0}, {-1.0, -10.0}, {0.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(curve.transform(c.x), c.y) << "x " << c.x;
}

TEST(LinearTransform, SinglePointIsConstantAndNoPointsIsIdentity)
{
    const Utilities::LinearTransform single({{3.0, 7.0}});
    for (double x : {-100.0, 3.0, 4.0})
        EXPECT_DOUBLE_EQ(single.transform(x), 7.0);
    const Utilities::LinearTransform none({});
    EXPECT_DOUBLE_EQ(none.transform(-2.5), -2.5);
}

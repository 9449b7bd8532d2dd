/*
 * Checks a zone as an object tied to its owner: it takes over the owner's placement, follows its
 * moves, and is shown according to the owner's visibility and a count of show requests.
 * Intersection is then tested on pairs of zones, where the relative placement decides. Some tests
 * build zones directly around a small sphere, as the shape does not matter there; others let the
 * factory make them from an implant.
 */
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZoneFactory.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Clearance/tests/ClearanceFixture.h"
#include "testsupport/TestMeshes.h"
#include "vek/math3d/GetNormalized.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace ClearanceTest {
namespace {

using Clearance::SafetyZone;
using Clearance::SafetyZonesProvider;
using V3 = vek::Vector<double, 3>;

// Against is the opponent's class, not the item's own. The item must already have its provider, as
// the pointer is used unchecked.
template <class Against> std::shared_ptr<SafetyZone> zoneOf(const Model::Item& item)
{
    return providerOf(item)->getSafetyZone(Against::staticMetaObject.className());
}

// Composed transforms carry rounding errors, so the 16 entries are compared within 1e-9 instead of
// exactly.
bool near(const vek::Matrix<double>& a, const vek::Matrix<double>& b)
{
    for (int index = 0; index < 16; ++index)
        if (std::abs(a.GetAsPtr()[index] - b.GetAsPtr()[index]) > 1e-9)
            return false;
    return true;
}

TEST(SafetyZone, IsRedTranslucentHiddenAndPlacedLikeItsOwner)
{
    const auto implant = makeImplant(1, kCylinder, 10, vek::Matrix<double>::Translate(1, 2, 3));
    const auto zone = std::make_shared<SafetyZone>(implant, TestSupport::icosphere(1.0, 1));
    EXPECT_EQ(zone->getColor(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(zone->getOpacity(), 0.3);
    EXPECT_FALSE(zone->isVisible());
    EXPECT_TRUE(zone->getName().isEmpty());
    EXPECT_TRUE(zone->getId().IsValid());
    EXPECT_EQ(zone->getObject().lock(), implant);
    EXPECT_EQ(zone->getTransform(), implant->getTransform());
    ASSERT_EQ(zone->getMeshes().size(), 1u);
    // One normal per triangle rather than per point, which gives flat shading.
    EXPECT_EQ(zone->getNormalLayers().front()->GetSize(), zone->getMeshes().front()->GetNumTriangles());
}

TEST(SafetyZone, ShownWhileItsOwnerIsVisibleAndAShowRequestIsOutstanding)
{
    const auto implant = makeImplant(1, kCylinder, 10);
    const auto zone = std::make_shared<SafetyZone>(implant, TestSupport::icosphere(1.0, 1));

    // The count goes 1, 2, 1: one request is still outstanding, so the zone is shown.
    zone->incrementVisibility();
    zone->incrementVisibility();
    zone->decrementVisibility();
    EXPECT_TRUE(zone->isVisible());

    implant->setVisible(false);
    EXPECT_FALSE(zone->isVisible());
    // Requests are counted even while the owner is hidden. The count is 2 from here, so the zone
    // reappears together with its owner without a further request, and two decrements are needed
    // to hide it.
    zone->incrementVisibility();
    zone->setVisible(true);
    EXPECT_FALSE(zone->isVisible()) << "the owner is hidden, whatever the count and the argument";
    implant->setVisible(true);
    EXPECT_TRUE(zone->isVisible());

    zone->decrementVisibility();
    EXPECT_TRUE(zone->isVisible());
    zone->decrementVisibility();
    EXPECT_FALSE(zone->isVisible());
}

TEST(SafetyZone, FollowsItsOwnerAndBothZonesOfAScrewStayTogether)
{
    const auto implant = makeImplant(1, kCylinder, 10, vek::Matrix<double>::Translate(5, 0, 0));
    ASSERT_TRUE(Clearance::SafetyZoneFactory::createSafetyZone(implant));
    const auto envelope = zoneOf<Model::Dom::Nerve>(*implant);
    const auto widened = zoneOf<Model::Dom::Implant>(*implant);
    ASSERT_NE(envelope, widened);

    const vek::Matrix<double> moved =
        vek::Matrix<double>::Translate(-3, 7, 2) * vek::Matrix<double>::Rotate(vek::GetNormalized(V3(1, 1, 0)), 0.7);
    implant->setTransform(moved);
    EXPECT_TRUE(near(envelope->getTransform(), moved));
    EXPECT_TRUE(near(widened->getTransform(), moved));
    // The surface data carries a transform too, and it has to move along with the zone's own.
    EXPECT_TRUE(near(envelope->getSurfaceData()->getTransform(), moved));
    implant->setTransform(vek::Matrix<double>::Rotate(V3(0, 0, 1), 2.0));
    EXPECT_TRUE(near(envelope->getTransform(), widened->getTransform()));
}

// Only the relative placement enters the test: one rigid move of both owners changes nothing.
TEST(SafetyZone, MovingBothOwnersAlikeNeverChangesTheResult)
{
    // The fixed seed repeats the same sequence of numbers, so a failing trial can be run again.
    std::mt19937 random(26);
    std::uniform_real_distribution<double> offset(-20.0, 20.0);
    std::uniform_real_distribution<double> angle(0.0, 6.2831853);
    int touching = 0;
    for (int trial = 0; trial < 20; ++trial) {
        // Distances run from 6.0 to 7.9 and tilts from 0 to 0.95 radians, across the range in
        // which the zones stop meeting.
        const double distance = 6.0 + 0.1 * trial;
        const auto a = makeImplant(1, kCylinder, 10);
        const auto b = makeImplant(2, kCylinder, 10,
                                   vek::Matrix<double>::Translate(distance, 0, 0) *
                                       vek::Matrix<double>::Rotate(V3(0, 1, 0), 0.05 * trial));
        ASSERT_TRUE(Clearance::SafetyZoneFactory::createSafetyZone(a));
        ASSERT_TRUE(Clearance::SafetyZoneFactory::createSafetyZone(b));
        const auto zoneA = zoneOf<Model::Dom::Implant>(*a);
        const auto zoneB = zoneOf<Model::Dom::Implant>(*b);
        const bool before = zoneA->intersects(*zoneB);
        touching += before ? 1 : 0;

        // The 1 in the middle of the axis keeps its length above 0, without which it could not be
        // normalized.
        const vek::Matrix<double> rigid =
            vek::Matrix<double>::Translate(offset(random), offset(random), offset(random)) *
            vek::Matrix<double>::Rotate(vek::GetNormalized(V3(offset(random), 1, offset(random))), angle(random));
        // Multiplying from the left moves the owner in the common space. The relative placement
        // stays the same: inverse(R * A) * (R * B) = inverse(A) * B.
        a->setTransform(rigid * a->getTransform());
        b->setTransform(rigid * b->getTransform());
        EXPECT_EQ(before, zoneA->intersects(*zoneB)) << "trial " << trial;
        EXPECT_EQ(before, zoneB->intersects(*zoneA)) << "trial " << trial;

        // Apart by more than the other's extent: no longer touching.
        b->setTransform(vek::Matrix<double>::Translate(0, 0, 30) * b->getTransform());
        EXPECT_FALSE(zoneA->intersects(*zoneB)) << "trial " << trial;
    }
    // Both outcomes must occur among the 20 trials; otherwise comparing before and after would
    // prove little.
    EXPECT_GT(touching, 0);
    EXPECT_LT(touching, 20);
}

// Scaling by 0 collapses the object to a point and has no inverse. The exception must come
// whichever of the two zones is asked; the detector tests expect a pair in this state to stay as
// it was.
TEST(SafetyZone, ASingularTransformMakesTheTestThrow)
{
    const auto a = makeImplant(1, kCylinder, 10);
    const auto b = makeImplant(2, kCylinder, 10, vek::Matrix<double>::Scale(0.0));
    const auto zoneA = std::make_shared<SafetyZone>(a, TestSupport::icosphere(1.0, 1));
    const auto zoneB = std::make_shared<SafetyZone>(b, TestSupport::icosphere(1.0, 1));
    EXPECT_THROW(zoneA->intersects(*zoneB), std::domain_error);
    EXPECT_THROW(zoneB->intersects(*zoneA), std::domain_error);
}

// A new zone starts with count 0, so a single decrement already goes too far. Both statements run
// in a child process, and the messages must match down to the double space in the second.
TEST(SafetyZoneDeathTest, BrokenInvariants)
{
    EXPECT_DEATH(
        {
            const auto zone = std::make_shared<SafetyZone>(makeImplant(1, kCylinder, 10), TestSupport::icosphere(1, 1));
            zone->decrementVisibility();
        },
        "SafetyZone: logic error: decrementing visibility of safety zone with count=0");
    EXPECT_DEATH(SafetyZone(std::weak_ptr<Model::Dom::Surface>(), TestSupport::icosphere(1, 1)),
                 "SafetyZone:  trying to build safety zone on non-existing object");
}

} // namespace
} // namespace ClearanceTest

/*
 * Checks how a collision compares, signals its state and reacts to being selected, and how the
 * collisions index stores and announces collisions. The tests share an implant and a nerve with
 * one zone each, and build their collisions from these in different zone orders. Signal spies
 * count what is emitted, and effects on selection and navigation are read from the fixture's
 * services.
 */
#include "Clearance/Collision.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/tests/ClearanceFixture.h"
#include "testsupport/TestMeshes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ClearanceTest {
namespace {

using Clearance::Collision;
using Clearance::CollisionsIndex;
using Clearance::SafetyZone;

std::shared_ptr<SafetyZone> zoneFor(const std::shared_ptr<Model::Dom::Surface>& owner)
{
    // The mesh has no bearing on the results here: the collisions are made directly from zones,
    // not found by comparing shapes.
    return std::make_shared<SafetyZone>(owner, TestSupport::icosphere(1.0, 1));
}

class CollisionTest : public DocumentFixture
{
protected:
    // The order of these members matters, as each zone is made from an object declared above it.
    // They are built anew for each test, before SetUp runs. Keeping the zones here also keeps them
    // alive, since a collision refers to them weakly.
    std::shared_ptr<Model::Dom::Implant> implant = makeImplant(1, {part(4, 4, 10)}, 10);
    std::shared_ptr<Model::Dom::Nerve> nerve = makeNerve(2, {{0, 0, 0}, {5, 0, 0}}, 1.0);
    std::shared_ptr<SafetyZone> implantZone = zoneFor(implant);
    std::shared_ptr<SafetyZone> nerveZone = zoneFor(nerve);
};

TEST_F(CollisionTest, EqualInEitherOrderYetHeldTwiceByTheIndex)
{
    const auto forward = std::make_shared<Collision>(Collision::Zones(implantZone, nerveZone));
    const auto backward = std::make_shared<Collision>(Collision::Zones(nerveZone, implantZone));
    // Shares one zone with the forward collision and has the implant as both owners, so equality
    // has to depend on the zones and not on the objects alone.
    const auto other = std::make_shared<Collision>(Collision::Zones(implantZone, zoneFor(implant)));
    EXPECT_TRUE(*forward == *backward);
    EXPECT_TRUE(*backward == *forward);
    EXPECT_TRUE(*forward != *other);
    EXPECT_EQ(forward->getCollidedZones().first.lock(), implantZone);

    CollisionsIndex index;
    // The index tells collisions apart by identity: the two compare equal, yet both are accepted.
    EXPECT_TRUE(index.add(forward));
    EXPECT_TRUE(index.add(backward));
    EXPECT_EQ(2u, index.size());
    // The predicate accepts anything, so the null result comes from the index being empty.
    EXPECT_EQ(nullptr, CollisionsIndex().findOne([](const std::shared_ptr<Collision>&) { return true; }));
}

TEST_F(CollisionTest, TheIndexAnnouncesOnlyWhatChangesIt)
{
    CollisionsIndex index;
    QSignalSpy added(&index, &CollisionsIndex::added);
    QSignalSpy removed(&index, &CollisionsIndex::removed);
    const auto collision = std::make_shared<Collision>(Collision::Zones(implantZone, nerveZone));
    // Held as its base, the index still announces.
    Model::Index<Collision>& base = index;

    // The steps run in order on one index, and the signal counts are running totals. After "add",
    // a repeated or null add returns false and leaves them at 1 and 0; only the first "remove"
    // raises the second count to 1.
    const struct
    {
        const char* name;
        std::function<bool()> call;
        bool result;
        int added;
        int removed;
    } steps[] = {
        {"add", [&] { return base.add(collision); }, true, 1, 0},
        {"add again", [&] { return index.add(collision); }, false, 1, 0},
        {"add null", [&] { return index.add(nullptr); }, false, 1, 0},
        {"remove", [&] { return base.remove(collision); }, true, 1, 1},
        {"remove again", [&] { return index.remove(collision); }, false, 1, 1},
        {"remove null", [&] { return index.remove(nullptr); }, false, 1, 1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.result, step.call()) << step.name;
        EXPECT_EQ(step.added, added.count()) << step.name;
        EXPECT_EQ(step.removed, removed.count()) << step.name;
    }
    EXPECT_EQ(collision, added.front().front().value<std::shared_ptr<Collision>>());
}

TEST_F(CollisionTest, VisibleAndHoveredSignalOnlyChanges)
{
    Collision collision(Collision::Zones(implantZone, nerveZone));
    QSignalSpy visibility(&collision, &Collision::visibilityChanged);
    QSignalSpy hovering(&collision, &Collision::hoveringChanged);
    EXPECT_TRUE(collision.isVisible());
    EXPECT_FALSE(collision.isHovered());

    collision.setVisible(true);
    collision.setHovered(false);
    // Both values equal the initial state, so nothing may be signalled. Counts cannot be negative,
    // so a sum of 0 means that each is 0.
    EXPECT_EQ(0, visibility.count() + hovering.count());
    collision.setVisible(false);
    collision.setVisible(false);
    collision.setHovered(true);
    collision.setHovered(true);
    // ASSERT rather than EXPECT, because the next line reads the first recorded signal and needs
    // one to be there.
    ASSERT_EQ(1, visibility.count());
    EXPECT_FALSE(visibility.front().front().toBool());
    ASSERT_EQ(1, hovering.count());
    EXPECT_TRUE(hovering.front().front().toBool());
    EXPECT_FALSE(collision.isVisible());
    EXPECT_TRUE(collision.isHovered());
}

TEST_F(CollisionTest, SelectingSelectsTheScrewThenNavigatesToIt)
{
    document().getIndex().add(implant);
    document().getIndex().add(nerve);
    QSignalSpy navigating(&navigation(), &Model::NavigationService::navigating);
    // Both zone orders are tried, so the screw has to be found whether it comes first or second.
    for (const Collision::Zones& zones :
         {Collision::Zones(nerveZone, implantZone), Collision::Zones(implantZone, nerveZone)}) {
        // Without this, the second round would start with the implant still selected, and its
        // first call would navigate at once.
        selection().getSelectionIndex().clear();
        Collision collision(zones);
        collision.setSelected();
        EXPECT_EQ(selection().getSelectedObject(), implant);
        EXPECT_EQ(0, navigating.count());
        // The same call does something else now: the implant is already selected, so it navigates
        // to it and leaves the selection as it is.
        collision.setSelected();
        EXPECT_EQ(selection().getSelectedObject(), implant);
        ASSERT_EQ(1, navigating.count());
        navigating.clear();
    }
}

TEST_F(CollisionTest, TheFirstScrewWinsBetweenTwoScrews)
{
    const auto other = makeFixationScrew(3, {part(2, 2, 8)}, 8);
    document().getIndex().add(implant);
    document().getIndex().add(other);
    // Kept in one statement because the zone made here is held only by a temporary, which lives
    // until the statement ends. The fixation screw must win by its place in the pair, although the
    // implant was added to the document first.
    Collision(Collision::Zones(zoneFor(other), implantZone)).setSelected();
    EXPECT_EQ(selection().getSelectedObject(), other);
}

TEST_F(CollisionTest, BrokenInvariants)
{
    EXPECT_DEATH(Collision(Collision::Zones(implantZone, implantZone)),
                 "Collision: safety zone cannot collide with itself");
    // Two empty zone references count as the same zone, so a default pair fails with the same
    // message.
    EXPECT_DEATH(Collision(Collision::Zones()), "Collision: safety zone cannot collide with itself");
    const auto otherNerve = makeNerve(3, {{0, 0, 0}, {5, 0, 0}}, 1.0);
    // Two nerves may collide as far as the constructor is concerned; the failure comes from
    // setSelected, which needs a screw to select.
    EXPECT_DEATH(Collision(Collision::Zones(nerveZone, zoneFor(otherNerve))).setSelected(),
                 "Collision: neither of collided objects inherit Model::Dom::Screw.");
}

} // namespace
} // namespace ClearanceTest

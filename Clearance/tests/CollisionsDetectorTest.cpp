/*
 * Checks how collision detection follows a document. Tests put objects into the document's index,
 * move them or take them out, and read the result from a collisions index that they share with the
 * detector; apart from reload, they mostly leave it to the detector to notice the change. Zones
 * attached to the objects decide which pairs meet. The remaining tests cover bad input, which ends
 * in a request to close the document that arrives through the event loop, in a logged message or,
 * for a null index, in the end of the process.
 */
#include "Clearance/CollisionsDetector.h"
#include "Clearance/Collision.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Clearance/tests/ClearanceFixture.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/Scan.h"
#include "testsupport/LogCapture4cplus.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

namespace ClearanceTest {
namespace {

using Clearance::Collision;
using Clearance::CollisionsDetector;
using Clearance::CollisionsIndex;
using Clearance::SafetyZonesProvider;

vek::Matrix<double> at(double x, double y = 0.0, double z = 0.0)
{
    return vek::Matrix<double>::Translate(x, y, z);
}

// Goes through two weak pointers, from collision to zone and from zone to object. The first zone
// must still exist, as it is dereferenced unchecked; a vanished object merely gives null.
std::shared_ptr<Model::Dom::Surface> firstObjectOf(const Collision& collision)
{
    return collision.getCollidedZones().first.lock()->getObject().lock();
}

// The close function is stored on the detector class, not in an instance, so it outlasts a single
// detector. SetUp therefore installs it anew and TearDown clears it.
class CollisionsDetectorTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the detector lives within the span in
        // which the base's setup holds.
        DocumentFixture::SetUp();
        closeRequests = 0;
        CollisionsDetector::setCloseInvalidDocumentFunction([this] { ++closeRequests; });
        detector = std::make_unique<CollisionsDetector>(index);
    }
    void TearDown() override
    {
        // Order matters: no detector is left when the function is cleared, and the function, which
        // captures this fixture, is gone before the fixture is.
        detector.reset();
        CollisionsDetector::setCloseInvalidDocumentFunction(nullptr);
        DocumentFixture::TearDown();
    }

    void add(const std::shared_ptr<Model::Item>& item) { document().getIndex().add(item); }
    std::vector<std::shared_ptr<Collision>> collisions() const { return index->getItems(); }

    // Held by the test as well, so results stay readable after the detector is reset or replaced.
    std::shared_ptr<CollisionsIndex> index = std::make_shared<CollisionsIndex>();
    std::unique_ptr<CollisionsDetector> detector;
    int closeRequests = 0;
};

// Ids 1 and 2 start 20 apart. Id 2 moves to 14, leaving 6, and the pair collides with id 1 first
// although id 2 moved. Moving id 1 to 19.5 leaves 5.5 and must keep the same Collision. Parting
// and meeting again makes a new one, hence two added signals and one removed.
TEST_F(CollisionsDetectorTest, TheFirstZoneIsTheSmallerIdsWhicheverMoved)
{
    const auto second = makeImplant(2, kCylinder, 10, at(0));
    const auto first = makeImplant(1, kCylinder, 10, at(20));
    add(second);
    add(first);
    EXPECT_TRUE(collisions().empty());

    QSignalSpy added(index.get(), &CollisionsIndex::added);
    QSignalSpy removed(index.get(), &CollisionsIndex::removed);
    second->setTransform(at(14));
    ASSERT_EQ(1u, collisions().size());
    EXPECT_EQ(first, firstObjectOf(*collisions().front()));
    // Holding this pointer keeps the first Collision alive, so a new one cannot reuse its address
    // and upset the EXPECT_NE further down.
    const auto collision = collisions().front();

    // Moving the other one keeps the same collision, in the same order.
    first->setTransform(at(19.5));
    ASSERT_EQ(1u, collisions().size());
    EXPECT_EQ(collision, collisions().front());
    EXPECT_EQ(first, firstObjectOf(*collision));

    second->setTransform(at(0));
    EXPECT_TRUE(collisions().empty());
    second->setTransform(at(14));
    ASSERT_EQ(1u, collisions().size());
    EXPECT_NE(collision, collisions().front());
    EXPECT_EQ(first, firstObjectOf(*collisions().front()));
    EXPECT_EQ(2, added.count());
    EXPECT_EQ(1, removed.count());
}

TEST_F(CollisionsDetectorTest, EveryPairIsTestedWithTheZonesMadeForEachOther)
{
    const auto implant = makeImplant(1, kCylinder, 10, at(0));
    // 6 between the axes: only the widened zones meet.
    const auto fixation = makeFixationScrew(2, kCylinder, 10, at(6));
    // Two nerves across the implant's axis beyond its apex (at 10): their zones, 3 around them, reach it; the
    // nerves themselves are never compared.
    const auto nerve = makeNerve(3, {{-10, -20, 12.5}, {-10, 20, 12.5}}, 1.0, at(10));
    // The translation by 10 brings x from -10 to 0, across the implant's axis. The zones reach
    // down to 12.5 - 3 = 9.5 and 12.8 - 3 = 9.8, both less than the apex depth of 10. The two
    // centre lines lie 0.3 apart, so comparing nerves with each other would add a fourth pair.
    const auto otherNerve = makeNerve(4, {{-10, -20, 12.8}, {-10, 20, 12.8}}, 1.0, at(10));
    add(implant);
    add(fixation);
    add(nerve);
    add(otherNerve);

    std::vector<std::pair<std::shared_ptr<Model::Dom::Surface>, std::shared_ptr<Model::Dom::Surface>>> pairs;
    for (const auto& collision : collisions())
        pairs.emplace_back(firstObjectOf(*collision), collision->getCollidedZones().second.lock()->getObject().lock());
    // The test relies on no order in the index: both lists are sorted by pointer address before
    // they are compared.
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::pair<std::shared_ptr<Model::Dom::Surface>, std::shared_ptr<Model::Dom::Surface>>> expected = {
        {implant, fixation}, {implant, nerve}, {implant, otherNerve}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, pairs);
    for (const auto& collision : collisions()) {
        const auto zones = collision->getCollidedZones();
        if (zones.second.lock()->getObject().lock() == fixation) {
            // A zone is looked up under the class name of the opponent: the implant gives its zone
            // for fixation screws, the screw its zone for implants.
            EXPECT_EQ(zones.first.lock(),
                      providerOf(*implant)->getSafetyZone(Model::Dom::FixationScrew::staticMetaObject.className()));
            EXPECT_EQ(zones.second.lock(),
                      providerOf(*fixation)->getSafetyZone(Model::Dom::Implant::staticMetaObject.className()));
        } else {
            EXPECT_EQ(zones.first.lock(),
                      providerOf(*implant)->getSafetyZone(Model::Dom::Nerve::staticMetaObject.className()));
        }
    }
}

// With a at 0, b at 5 and c at -5, a meets both neighbours, while b and c are 10 apart and do not
// meet: two collisions, both involving a.
TEST_F(CollisionsDetectorTest, ALeavingObjectTakesItsCollisionsAlong)
{
    const auto a = makeImplant(1, kCylinder, 10, at(0));
    const auto b = makeImplant(2, kCylinder, 10, at(5));
    const auto c = makeImplant(3, kCylinder, 10, at(-5));
    add(a);
    add(b);
    add(c);
    ASSERT_EQ(2u, collisions().size());

    // When a collision goes, its zones still exist: the object has not left the tracking yet.
    int removedWithZones = 0;
    QObject::connect(index.get(), &CollisionsIndex::removed, [&](const std::shared_ptr<Collision>& collision) {
        removedWithZones +=
            !collision->getCollidedZones().first.expired() && !collision->getCollidedZones().second.expired();
    });
    document().getIndex().remove(a);
    EXPECT_TRUE(collisions().empty());
    EXPECT_EQ(2, removedWithZones);

    // Its moves are no longer followed.
    a->setTransform(at(1));
    EXPECT_TRUE(collisions().empty());
    // b and c are now 4 apart and collide. a stands at 1, just 2 from b, and would add a second
    // collision if it were still tracked.
    b->setTransform(at(-1));
    ASSERT_EQ(1u, collisions().size());
}

TEST_F(CollisionsDetectorTest, ScansAndBonesAreNeverTracked)
{
    const auto bone = std::make_shared<Model::Dom::Bone>(nullptr);
    add(std::make_shared<Model::Dom::Scan>(nullptr));
    add(bone);
    add(makeImplant(1, kCylinder, 10));
    bone->setTransform(at(1));
    EXPECT_EQ(nullptr, providerOf(*bone));
    EXPECT_TRUE(collisions().empty());
    EXPECT_EQ(0, closeRequests);
}

// No detector exists while the objects are added, and constructing one does not take them in;
// existing content enters through reload.
TEST_F(CollisionsDetectorTest, ReloadTakesInWhatTheDocumentHolds)
{
    detector.reset();
    const auto a = makeImplant(1, kCylinder, 10, at(0));
    const auto b = makeImplant(2, kCylinder, 10, at(5));
    add(a);
    add(b);
    detector = std::make_unique<CollisionsDetector>(index);
    EXPECT_TRUE(collisions().empty());
    detector->reload();
    EXPECT_EQ(1u, collisions().size());
}

// Broken objects stop the detector and ask, once and from the event loop, for the document to be closed.
TEST_F(CollisionsDetectorTest, BrokenObjectsCloseTheDocumentWithoutEndingTheProcess)
{
    const struct
    {
        const char* name;
        // A function rather than a finished object, so the item is made after the fixture has been
        // renewed for its case.
        std::function<std::shared_ptr<Model::Item>()> make;
        bool closes;
    } cases[] = {
        {"a nerve with one point",
         [] {
             return makeNerve(10, {{0, 0, 0}}, 1.0);
         },
         true},
        {"a screw of total length 0", [] { return makeImplant(10, kCylinder, 0); }, true},
        {"a screw without parts", [] { return makeFixationScrew(10, {}, 10); }, true},
        {"a nerve whose first two points coincide",
         [] {
             return makeNerve(10, {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}, 1.0);
         },
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Renews document, detector and counter for each case. The framework's own SetUp precedes
        // the loop and its TearDown follows it, so the calls stay balanced.
        TearDown();
        SetUp();
        const auto broken = test.make();
        add(broken);
        EXPECT_EQ(0, closeRequests) << "not inside the slot";
        const auto later = makeImplant(11, kCylinder, 10);
        add(later);
        // The request is queued, so events must be processed before counting; the second round
        // lets a repeated request show up as well.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(test.closes ? 1 : 0, closeRequests);
        // After a closing failure the detector has stopped, so an intact object added afterwards
        // gets no zones. The tolerated nerve leaves it running.
        EXPECT_EQ(!test.closes, providerOf(*later) != nullptr);
    }
}

// Scaling by 0 has no inverse, and the zone test throws on it. The detector must turn this into a
// log message and keep the last known result, here the collision at distance 5.
TEST_F(CollisionsDetectorTest, ASingularTransformLeavesThePairAsItWas)
{
    const auto a = makeImplant(1, kCylinder, 10, at(0));
    const auto b = makeImplant(2, kCylinder, 10, at(5));
    add(a);
    add(b);
    ASSERT_EQ(1u, collisions().size());
    TestSupport::LogCapture4cplus capture;
    b->setTransform(vek::Matrix<double>::Scale(0.0));
    EXPECT_EQ(1u, collisions().size());
    EXPECT_TRUE(capture.contains("CollisionsDetector: cannot test Implant 2 against Implant 1"));
}

// The object lives on the stack, so no shared pointer to it can be obtained. It is not added to
// the document either, which is why the slot is connected by hand.
TEST_F(CollisionsDetectorTest, AMoveOfAnObjectThatNoSharedPointerOwnsIsIgnored)
{
    auto data = std::make_shared<vantorel::Implant>();
    Model::Dom::Implant loose(data);
    QObject::connect(&loose, &Model::Dom::Surface::transformChanged, detector.get(),
                     &CollisionsDetector::onObjectTransformChanged);
    TestSupport::LogCapture4cplus capture;
    loose.setTransform(at(3));
    EXPECT_TRUE(capture.contains("which no shared pointer owns"));
}

// EXPECT_DEATH runs the statement in a child process and matches its error output against a
// regular expression, hence the escaped parentheses.
TEST(CollisionsDetectorDeathTest, ANullIndexIsABrokenInvariant)
{
    EXPECT_DEATH(CollisionsDetector(nullptr), "CollisionsDetector: invalid \\(null\\) collisions index!");
}

} // namespace
} // namespace ClearanceTest

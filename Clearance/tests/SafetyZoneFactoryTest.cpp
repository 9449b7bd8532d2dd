/*
 * Checks the geometry behind the clearance rules, from screw parts to finished zones. Parts become
 * an outline of radius and depth; the outline, bare or widened by 1.5, becomes a mesh, and the
 * zones are attached to the object through a provider that is asked by the opponent's class.
 * Nerves get one mesh around their centre line. Further tests place zones just inside and just
 * outside the expected limit, and the last ones check which objects are refused and with what
 * warning.
 */
#include "Clearance/SafetyZoneFactory.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Clearance/internal/ScrewOutline.h"
#include "Clearance/tests/ClearanceFixture.h"
#include "Model/Dom/Scan.h"
#include "ProjectSchema/Scan.h"
#include "testsupport/LogCapture4cplus.h"
#include "vek/bitmap/CachedBitmapSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ClearanceTest {
namespace {

using Clearance::SafetyZone;
using Clearance::SafetyZoneFactory;
using Clearance::SafetyZonesProvider;
using P2 = vek::Point<float, 2>;
using P3 = vek::Point<double, 3>;
using V3 = vek::Vector<double, 3>;

// An outline runs from the axis at the apex to the axis at the upper end, as pairs of radius and
// depth. Parts are listed from the platform down, give diameters with the apical end first, and
// are stacked up from the apex. On the way up the radius does not shrink, because whatever is
// wider below has to pass there when the screw is inserted.
TEST(ScrewOutline, PartsGiveTheEnvelopeOfTheInsertedScrew)
{
    struct Case
    {
        const char* name;
        Parts parts;
        float totalLength;
        std::vector<P2> outline;
    };
    // The crossing cone as an example: the lowest part has radius 2 from depth 10 to 6. The middle
    // part widens from radius 1 at depth 6 to 3 at depth 2 and passes 2 halfway, at depth 4, where
    // the outline begins to follow it. The top part of radius 1 is covered by the 3 already
    // reached. Parts of total height 8 in a screw of length 10 leave the upper 2 empty, so that
    // outline ends at depth 2.
    const Case cases[] = {
        {"one tapered part", {part(2, 4, 10)}, 10, {{0, 10}, {1, 10}, {2, 0}, {0, 0}}},
        {"a narrower occlusal part does not narrow it",
         {part(2, 2, 5), part(4, 4, 5)},
         10,
         {{0, 10}, {2, 10}, {2, 5}, {2, 0}, {0, 0}}},
        {"a wider occlusal part steps out",
         {part(4, 4, 5), part(2, 2, 5)},
         10,
         {{0, 10}, {1, 10}, {1, 5}, {2, 5}, {2, 0}, {0, 0}}},
        {"a widening part steps out where its cone crosses",
         {part(2, 2, 2), part(2, 6, 4), part(4, 4, 4)},
         10,
         {{0, 10}, {2, 10}, {2, 6}, {2, 4}, {3, 2}, {3, 0}, {0, 0}}},
        {"a widening part that reaches the platform",
         {part(2, 6, 4), part(4, 4, 6)},
         10,
         {{0, 10}, {2, 10}, {2, 4}, {3, 0}, {0, 0}}},
        {"parts shorter than the screw",
         {part(2, 2, 4), part(2, 2, 4)},
         10,
         {{0, 10}, {1, 10}, {1, 6}, {1, 2}, {0, 2}}},
        {"no parts", {}, 10, {{0, 10}, {0, 10}}},
        {"total length 0", {part(2, 2, 4)}, 0, {{0, 0}, {0, 0}}},
    };
    // Exact comparison of floats works here because the expected coordinates are whole numbers.
    for (const Case& test : cases) {
        EXPECT_EQ(test.outline, Clearance::Internal::screwOutline(test.parts, test.totalLength)) << test.name;
    }
    // Widening adds 1.5 to the radii 1 and 2, leaves the points on the axis where they are and
    // keeps the depths: the clearance grows sideways, not beyond the apex. The extra parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ((std::vector<P2>{{0, 10}, {2.5f, 10}, {3.5f, 0}, {0, 0}}),
              Clearance::Internal::widenedOutline({{0, 10}, {1, 10}, {2, 0}, {0, 0}}, 1.5f));
}

TEST(SafetyZoneFactory, ScrewsGetAnEnvelopeZoneForNervesAndAWidenedOneForScrews)
{
    const auto implant = makeImplant(1, {part(2, 4, 10)}, 10);
    const auto fixation = makeFixationScrew(2, {part(2, 2, 8)}, 8);
    for (const std::shared_ptr<Model::Dom::Screw>& screw :
         std::vector<std::shared_ptr<Model::Dom::Screw>>{implant, fixation}) {
        ASSERT_TRUE(SafetyZoneFactory::isSafetyZoneAvailable(screw));
        ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(screw));
        const SafetyZonesProvider* provider = providerOf(*screw);
        ASSERT_NE(provider, nullptr);
        const auto envelope = provider->getSafetyZone(Model::Dom::Nerve::staticMetaObject.className());
        const auto widened = provider->getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
        ASSERT_TRUE(envelope && widened);
        // Three keys lead to two zones, since both screw classes share the widened one; the count
        // of 3 below is therefore a count of entries, not of distinct zones.
        EXPECT_EQ(widened, provider->getSafetyZone(Model::Dom::FixationScrew::staticMetaObject.className()));
        EXPECT_EQ(3u, provider->getAllSafetyZones().size());
        // Keys are compared by address: an equal text elsewhere is another key.
        const std::string copy = "Model::Dom::Nerve";
        EXPECT_EQ(nullptr, provider->getSafetyZone(copy.c_str()));
        // Both outlines have two points on the axis, giving one mesh point apiece, and two off the
        // axis, giving a ring of 40 apiece: 82 in total.
        EXPECT_EQ(40u * 2 + 2, envelope->getMeshes().front()->GetNumPoints());
    }
    // The implant's envelope reaches radius 2 at the platform, its widened zone 3.5.
    const auto radiusAtPlatform = [](const SafetyZone& zone) {
        float radius = 0;
        for (const auto& point : zone.getMeshes().front()->GetPoints())
            if (point[2] == 0.0f)
                radius = std::max(radius, std::hypot(point[0], point[1]));
        return radius;
    };
    const SafetyZonesProvider& provider = *providerOf(*implant);
    EXPECT_NEAR(2.0f, radiusAtPlatform(*provider.getSafetyZone(Model::Dom::Nerve::staticMetaObject.className())),
                1e-5f);
    EXPECT_NEAR(3.5f, radiusAtPlatform(*provider.getSafetyZone(Model::Dom::Implant::staticMetaObject.className())),
                1e-5f);

    // Creating again replaces the provider.
    const SafetyZonesProvider* first = providerOf(*implant);
    // Zones are compared, not providers, because the call below replaces the provider. Holding the
    // old zone keeps it alive, so the new one cannot turn up at the same address.
    const auto firstZone = first->getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(implant));
    EXPECT_NE(firstZone, providerOf(*implant)->getSafetyZone(Model::Dom::Implant::staticMetaObject.className()));
}

// Two implants of radius 2 keep 3.0 apart sideways: their widened zones of radius 3.5 meet below 7.0 between axes.
TEST(SafetyZoneFactory, ParallelImplantsCollideJustInsideTheClearance)
{
    const Parts cylinder = {part(4, 4, 10)};
    // Rings of 40 points make the zones polygons whose flat sides lie slightly inside radius 3.5,
    // so the real limit can be a little under 7.0. The cases stay 0.1 away from it on either side.
    // Distance 0 covers two zones in exactly the same place.
    const struct
    {
        double distance;
        bool meet;
    } cases[] = {{6.9, true}, {7.1, false}, {3.0, true}, {0.0, true}};
    for (const auto& test : cases) {
        const auto a = makeImplant(1, cylinder, 10);
        const auto b = makeImplant(2, cylinder, 10, vek::Matrix<double>::Translate(test.distance, 0, 0));
        ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(a));
        ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(b));
        const auto zoneA = providerOf(*a)->getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
        const auto zoneB = providerOf(*b)->getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
        // Asked in both directions, as the answer must not depend on which zone does the asking.
        EXPECT_EQ(test.meet, zoneA->intersects(*zoneB)) << test.distance;
        EXPECT_EQ(test.meet, zoneB->intersects(*zoneA)) << test.distance;
    }
}

// The zone lies at Radius 1 plus 2, so mesh points are expected 3 from the bent line, within 0.05.
TEST(SafetyZoneFactory, ANerveZoneLiesAtItsRadiusPlusTwoAroundTheCentreLine)
{
    const auto nerve = makeNerve(1, {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}, 1.0);
    ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(nerve));
    const SafetyZonesProvider* provider = providerOf(*nerve);
    ASSERT_NE(provider, nullptr);
    // Nerves are not compared with one another, so there is nothing under their own class.
    EXPECT_EQ(nullptr, provider->getSafetyZone(Model::Dom::Nerve::staticMetaObject.className()));
    const auto zone = provider->getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone, provider->getSafetyZone(Model::Dom::FixationScrew::staticMetaObject.className()));

    const auto distanceToLine = [](const vek::Point<float, 3>& point) {
        const P3 p(point);
        // The projection onto the segment is clamped to its ends. For the point (-3, 0, 0) and the
        // first segment, t is -0.3, becomes 0, and the distance is 3 from the start point, so
        // rounded ends of the zone fit the check too. The segment must have a length, as the
        // division is by its square.
        const auto segment = [&p](const P3& a, const P3& b) {
            const V3 ab = b - a;
            const double t = std::min(1.0, std::max(0.0, vek::Dot(p - a, ab) / vek::Dot(ab, ab)));
            return vek::GetLength(p - (a + ab * t));
        };
        return std::min(segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {20, 5, 0}));
    };
    const auto& mesh = *zone->getMeshes().front();
    // Keeps the loop below from passing on an empty or very coarse mesh.
    ASSERT_GT(mesh.GetNumTriangles(), 1000u);
    for (const auto& point : mesh.GetPoints())
        ASSERT_NEAR(3.0, distanceToLine(point), 0.05);
    EXPECT_TRUE(zone->isClosed());
}

TEST(SafetyZoneFactory, AScrewAgainstANerveUsesItsBareOutline)
{
    // A nerve along x at height 15 and Radius 1: its zone reaches down to z = 12.
    const auto nerve = makeNerve(1, {{-10, 0, 15}, {10, 0, 15}}, 1.0);
    ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(nerve));
    const auto nerveZone = providerOf(*nerve)->getSafetyZone(Model::Dom::Implant::staticMetaObject.className());
    // The third case tells the two outlines apart. At 6 off the axis the bare radius 2 stops 4
    // from the nerve, outside the zone's 3, whereas the widened 3.5 would come within 2.5 and meet
    // it. At 4.5 the bare side comes within 2.5, where the zone begins at depth 15 - sqrt(9 -
    // 6.25) = 13.34, short of the apex at 14, so they meet.
    const struct
    {
        const char* name;
        // Serves as part height and as total length, so the single part fills the screw exactly.
        double apexDepth;
        double offAxis;
        bool meet;
    } cases[] = {
        {"apex into the zone", 12.5, 0.0, true},
        {"apex 1 short of the zone", 11.0, 0.0, false},
        {"beside the zone by 1", 14.0, 3.0 + 2.0 + 1.0, false},
        {"its side into the zone", 14.0, 3.0 + 2.0 - 0.5, true},
    };
    for (const auto& test : cases) {
        // A cylinder of radius 2 from its platform at z = 0 to its apex.
        const auto implant = makeImplant(2, {part(4, 4, test.apexDepth)}, test.apexDepth,
                                         vek::Matrix<double>::Translate(0, test.offAxis, 0));
        ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(implant));
        const auto envelope = providerOf(*implant)->getSafetyZone(Model::Dom::Nerve::staticMetaObject.className());
        EXPECT_EQ(test.meet, envelope->intersects(*nerveZone)) << test.name;
        EXPECT_EQ(test.meet, nerveZone->intersects(*envelope)) << test.name;
    }
}

// The data would make a usable implant, so the refusal can come from the class alone: a subclass
// does not get the zones of its base.
TEST(SafetyZoneFactory, OnlyTheThreeClassesThemselvesGetZones)
{
    auto data = std::make_shared<vantorel::Implant>();
    data->ScrewParametricModel.Parts = {part(4, 4, 10)};
    data->ScrewParametricModel.TotalLength = 10;
    const auto derived = std::make_shared<DerivedImplant>(data);
    EXPECT_FALSE(SafetyZoneFactory::isSafetyZoneAvailable(derived));
    EXPECT_FALSE(SafetyZoneFactory::createSafetyZone(derived));
    EXPECT_EQ(nullptr, providerOf(*derived));
    const auto scan = std::make_shared<Model::Dom::Scan>(nullptr);
    EXPECT_FALSE(SafetyZoneFactory::isSafetyZoneAvailable(scan));
}

TEST(SafetyZoneFactory, BrokenObjectsGetNoZonesAndAWarning)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<Model::Item> item;
        const char* warning;
    };
    // The margin of 2 is added to a nerve's radius, so the radius of -4 still leaves a negative
    // distance of -2.
    const Case cases[] = {
        {"a nerve with one point", makeNerve(1, {{0, 0, 0}}, 1.0), "i_points must contain at least two points"},
        {"a nerve whose points all coincide", makeNerve(2, {{1, 1, 1}, {1, 1, 1}}, 1.0),
         "failed to create nerve safety zone mesh for: Nerve 2"},
        {"a nerve of negative radius", makeNerve(3, {{0, 0, 0}, {5, 0, 0}}, -4.0),
         "failed to create nerve safety zone mesh for: Nerve 3"},
        {"a nerve across a hundred metres", makeNerve(4, {{0, 0, 0}, {1e5, 1e5, 1e5}}, 1.0),
         "failed to create nerve safety zone mesh for: Nerve 4"},
        {"a screw of total length 0", makeImplant(5, {part(4, 4, 10)}, 0),
         "failed to create safety zones for: Implant 5"},
        {"a screw without parts", makeFixationScrew(6, {}, 10), "failed to create safety zones for: Fixation screw 6"},
    };
    for (const Case& test : cases) {
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        TestSupport::LogCapture4cplus capture;
        EXPECT_FALSE(SafetyZoneFactory::createSafetyZone(test.item)) << test.name;
        EXPECT_EQ(nullptr, providerOf(*test.item)) << test.name;
        EXPECT_TRUE(capture.contains(test.warning)) << test.name;
    }
}

// A repeated point is tolerated as long as the line still has a length; the nerve whose points all
// coincide is refused above.
TEST(SafetyZoneFactory, ANerveWhoseFirstTwoPointsCoincideGetsItsZone)
{
    const auto nerve = makeNerve(1, {{0, 0, 0}, {0, 0, 0}, {8, 0, 0}}, 1.0);
    ASSERT_TRUE(SafetyZoneFactory::createSafetyZone(nerve));
    EXPECT_NE(nullptr, providerOf(*nerve)->getSafetyZone(Model::Dom::Implant::staticMetaObject.className()));
}

// A suite of its own, because these nerves need a document with a scan in its index; the other
// tests here do without a document fixture.
class NerveInScan : public DocumentFixture
{
};

// A scan of 40 x 30 x 20 mm: a nerve far longer than it is refused before any cell is walked.
TEST_F(NerveInScan, ANerveFarLongerThanItsScanEndsQuicklyWithTheWarning)
{
    auto data = std::make_shared<vantorel::Scan>();
    data->PixelSize = vek::Size<double, 2>(1.0, 1.0);
    const auto scan = std::make_shared<Model::Dom::Scan>(data);
    std::vector<std::shared_ptr<vek::IBitmapSource>> slices;
    std::vector<double> positions;
    // Twenty slices at 0.5 to 19.5, 1 apart, make up the 20 mm; 40 x 30 pixels of 1 mm give the
    // other two sides. The pixels stay 0, as the extent is what counts here.
    for (int slice = 0; slice < 20; ++slice) {
        slices.push_back(
            std::make_shared<vek::CachedBitmapSource>(vek::CachedBitmapSource::Create<vek::PixelFormat::UInt8>(
                std::vector<unsigned char>(40 * 30, 0), vek::SizePixels(40, 30))));
        positions.push_back(slice + 0.5);
    }
    ASSERT_TRUE(scan->setActiveImages(slices, positions));
    // The scan is not passed to the factory; being in the document's index is what brings it into
    // play.
    document().getIndex().add(scan);

    // The counterpart to the long nerve: with 3 around its line this one keeps 2 clear of the
    // nearest faces, so the presence of a scan is by itself no reason to refuse.
    const auto inside = makeNerve(1, {{5, 5, 5}, {35, 25, 15}}, 1.0);
    EXPECT_TRUE(SafetyZoneFactory::createSafetyZone(inside));

    TestSupport::LogCapture4cplus capture;
    // 4995 mm long, against a scan that is 40 mm wide in that direction.
    const auto longNerve = makeNerve(2, {{5, 5, 5}, {5000, 5, 5}}, 1.0);
    EXPECT_FALSE(SafetyZoneFactory::createSafetyZone(longNerve));
    EXPECT_TRUE(capture.contains("SafetyZoneFactory: failed to create nerve safety zone mesh for: Nerve 2"));
}

} // namespace
} // namespace ClearanceTest

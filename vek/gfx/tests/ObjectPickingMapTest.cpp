/*
 * Exercises picking on small hand-made images: which node a lookup over a disc of pixels returns,
 * which pixels it reads and which requests it refuses. A test sets pixels on a SyntheticMap, calls
 * Make for the map to examine, then compares the answers with NodeOf and with the recorded depth
 * reads. Pixels have to be set before Make, which copies them, and the SyntheticMap has to outlive
 * the map, whose depth function writes into its read list.
 */
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/ObjectPickingMap.h"

#include "MessageOf.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using vek::SizePixels;
using vek::scenegraph::Geometry;
using vek::scenegraph::Node;
using vek::scenegraph::ObjectPickingMap;
using VekGfxTests::MessageOf;
using Pixel = std::pair<unsigned long, unsigned long>;

// A map over a synthetic image: background (id 0, depth 1.0) except where a pixel is set; every depth read is
// recorded.
class SyntheticMap
{
public:
    // i_nodes counts the background entry too, so 3 gives the usable ids 1 and 2, and 1 gives a
    // map without any object.
    SyntheticMap(unsigned long i_width, unsigned long i_height, std::size_t i_nodes) : m_size(i_width, i_height)
    {
        // Id 0 gets a null node and the full depth range, which keeps both vectors indexable by id
        // without an offset.
        m_nodes.emplace_back();
        m_ranges.emplace_back(0.0, 1.0);
        for (std::size_t i = 1; i < i_nodes; ++i) {
            m_nodes.push_back(Geometry::Create(nullptr, nullptr));
            m_ranges.emplace_back(0.5, 0.75);
        }
    }

    void Set(unsigned long i_x, unsigned long i_y, unsigned long i_id, float i_depth)
    {
        m_pixels[{i_x, i_y}] = {i_id, i_depth};
    }

    std::shared_ptr<ObjectPickingMap> Make()
    {
        // The callbacks own this copy, so a Set after Make does not reach a map already made.
        auto const pixels = m_pixels;
        // Captured as a pointer so that reads made through the map show up in this object.
        auto* const p_reads = &reads;
        return ObjectPickingMap::Create(
            m_size,
            [pixels](unsigned long i_x, unsigned long i_y) {
                auto const found = pixels.find({i_x, i_y});
                return found == pixels.end() ? 0ul : found->second.first;
            },
            [pixels, p_reads](unsigned long i_x, unsigned long i_y) {
                // Recorded before the lookup, so background pixels count as well; id reads leave
                // no trace.
                p_reads->push_back({i_x, i_y});
                auto const found = pixels.find({i_x, i_y});
                return found == pixels.end() ? 1.0f : found->second.second;
            },
            m_nodes, m_ranges);
    }

    // Gives null for id 0 and throws for an id beyond the node list.
    std::shared_ptr<Node> NodeOf(unsigned long i_id) const { return m_nodes.at(i_id); }

    // Kept in call order with duplicates, and never cleared between lookups.
    std::vector<Pixel> reads;

private:
    SizePixels m_size;
    std::vector<std::shared_ptr<Node>> m_nodes;
    std::vector<std::pair<double, double>> m_ranges;
    std::map<Pixel, std::pair<unsigned long, float>> m_pixels;
};

TEST(ObjectPickingMap, RadiusZeroReadsTheOnePixelEvenWithNearerNeighbours)
{
    // Both neighbours at depth 0.1 are nearer than the centre at 0.6. Radius 0 must still return
    // node 1, while radius 1 takes them in and returns node 2.
    SyntheticMap image(5, 5, 3);
    image.Set(2, 3, 1, 0.6f);
    image.Set(1, 3, 2, 0.1f);
    image.Set(2, 2, 2, 0.1f);
    auto const map = image.Make();
    EXPECT_EQ(image.NodeOf(1), map->GetObject(2, 3, 0));
    // Checked before the second lookup, which would append its own reads.
    EXPECT_EQ(std::vector<Pixel>{Pixel(2, 3)}, image.reads);
    EXPECT_EQ(image.NodeOf(2), map->GetObject(2, 3, 1));
}

TEST(ObjectPickingMap, DiscAtTheCornerCoversExactlyTheDiscOfTheWholeMap)
{
    // Radius 2 gives a 5 x 5 map with its centre at (2, 2), so the disc touches all four edges
    // without crossing one.
    unsigned long const radius = 2;
    SyntheticMap image(2 * radius + 1, 2 * radius + 1, 2);
    // This pixel lies on the rim: dx is -2 and dy is 0, so 4 <= 4 still counts as inside.
    image.Set(0, 2, 1, 0.3f);
    auto const map = image.Make();
    EXPECT_EQ(image.NodeOf(1), map->GetObject(radius, radius, radius));
    std::set<Pixel> expected;
    for (unsigned long y = 0; y <= 4; ++y)
        for (unsigned long x = 0; x <= 4; ++x) {
            // The casts come before the subtraction because unsigned 0 - 2 would wrap to a huge
            // number.
            long const dx = static_cast<long>(x) - 2;
            long const dy = static_cast<long>(y) - 2;
            if (dx * dx + dy * dy <= 4)
                expected.insert({x, y});
        }
    // The rows of the disc hold 1, 3, 5, 3 and 1 pixels.
    EXPECT_EQ(13u, expected.size());
    EXPECT_EQ(expected, std::set<Pixel>(image.reads.begin(), image.reads.end()));
    // The sets are equal already; equal counts add that no pixel is read twice.
    EXPECT_EQ(expected.size(), image.reads.size());
}

TEST(ObjectPickingMap, DiscReachingOutOfTheMapThrows)
{
    SyntheticMap image(6, 4, 1);
    auto const map = image.Make();
    struct Case
    {
        unsigned long x, y, radius;
    };
    // On a 6 x 4 map the last pixel is (5, 3). The first case fails because 4 + 2 = 6, the second
    // because 2 + 2 = 4, the third because 1 - 2 is below 0. Two cases have the centre itself
    // outside. The radius 2^63 would turn negative as a signed 64-bit number and wrap to 0 when
    // doubled, yet must be refused like the others.
    Case const outside[] = {{4, 2, 2}, {3, 2, 2}, {2, 1, 2}, {1, 2, 2}, {6, 0, 0}, {0, 4, 0}, {2, 1, 1ul << 63}};
    for (Case const& c : outside)
        EXPECT_EQ("pixel coordinates out of range",
                  MessageOf<std::out_of_range>([&] { map->GetObject(c.x, c.y, c.radius); }))
            << c.x << ' ' << c.y << ' ' << c.radius;
    // This disc spans x 2 to 4 and y 1 to 3, so reaching the last row is still allowed. The result
    // is null because the image is all background.
    EXPECT_EQ(nullptr, map->GetObject(3, 2, 1));
    EXPECT_EQ(nullptr, map->GetObject(5, 3, 0));
}

TEST(ObjectPickingMap, EqualDepthCodesGoToTheLaterPixelInScanOrder)
{
    // Both pixels are one step from the centre at the same depth, so only the scan order can
    // decide.
    SyntheticMap sameRow(5, 5, 3);
    sameRow.Set(1, 2, 1, 0.25f);
    sameRow.Set(3, 2, 2, 0.25f);
    EXPECT_EQ(sameRow.NodeOf(2), sameRow.Make()->GetObject(2, 2, 1));

    // Here the later row has the smaller x: (1, 3) must win over (3, 1), which holds for a scan
    // row by row but not column by column.
    SyntheticMap rows(5, 5, 3);
    rows.Set(3, 1, 1, 0.25f);
    rows.Set(1, 3, 2, 0.25f);
    EXPECT_EQ(rows.NodeOf(2), rows.Make()->GetObject(2, 2, 2));
}

TEST(ObjectPickingMap, IdsWithoutNodeGiveNull)
{
    SyntheticMap image(3, 3, 2);
    // The node list ends at id 1, so the pixel is nearer than the background but its id leads to
    // no node.
    image.Set(1, 1, 7, 0.5f);
    auto const map = image.Make();
    EXPECT_EQ(nullptr, map->GetObject(1, 1, 0));
    EXPECT_EQ(nullptr, map->GetObjectForId(0));
    EXPECT_EQ(image.NodeOf(1), map->GetObjectForId(1));
    EXPECT_EQ(nullptr, map->GetObjectForId(2));
}

TEST(ObjectPickingMap, PointOnObjectIsInNormalisedDeviceCoordinatesOfItsDepthRange)
{
    SyntheticMap image(4, 2, 2);
    // Pixel centres are mapped: x = 2 * 1.5 / 4 - 1 = -0.25, and row 0 is the upper one, y = 1 - 2
    // * 0.5 / 2 = 0.5. Depth is stretched over the node's range 0.5 to 0.75, so these two pixels
    // land on -1 and 1.
    image.Set(1, 0, 1, 0.5f);
    image.Set(3, 1, 1, 0.75f);
    auto const map = image.Make();
    std::shared_ptr<Node> node;
    auto const onNode = map->GetPointOnObject(node, 1, 0);
    EXPECT_EQ(image.NodeOf(1), node);
    EXPECT_FLOAT_EQ(-0.25f, onNode[0]);
    EXPECT_FLOAT_EQ(0.5f, onNode[1]);
    EXPECT_FLOAT_EQ(-1.0f, onNode[2]);
    EXPECT_FLOAT_EQ(1.0f, map->GetPointOnObject(node, 3, 1)[2]);

    // node still holds the object from the calls above, so null here shows that a background hit
    // overwrites it.
    auto const background = map->GetPointOnObject(node, 0, 1);
    EXPECT_EQ(nullptr, node);
    EXPECT_FLOAT_EQ(-0.75f, background[0]);
    EXPECT_FLOAT_EQ(-0.5f, background[1]);
    EXPECT_FLOAT_EQ(1.0f, background[2]);

    EXPECT_EQ("specified pixel coordinates outside of object picking map",
              MessageOf<std::out_of_range>([&] { map->GetPointOnObject(node, 4, 0); }));
    EXPECT_EQ("specified pixel coordinates outside of object picking map",
              MessageOf<std::out_of_range>([&] { map->GetPointOnObject(node, 0, 2); }));
    // With the range (0, 1), depth 0.5 becomes 2 * 0.5 - 1 = 0.
    EXPECT_FLOAT_EQ(0.0f, map->GetScreenspaceZ(5, 0.5f)) << "an id without range maps (0, 1)";
}

TEST(ObjectPickingMap, ConstructionRefusesAnEmptySizeAndMissingFunctions)
{
    auto const id = [](unsigned long, unsigned long) { return 0ul; };
    auto const depth = [](unsigned long, unsigned long) { return 1.0f; };
    // One zero dimension is enough to make the size empty. Each case here breaks a single
    // argument, so the message can only stem from that one.
    EXPECT_EQ("i_size cannot be empty",
              MessageOf<std::out_of_range>([&] { ObjectPickingMap::Create(SizePixels(0, 3), id, depth, {}, {}); }));
    EXPECT_EQ("i_get_object_id must be callable", MessageOf<std::invalid_argument>([&] {
                  ObjectPickingMap::Create(SizePixels(3, 3), nullptr, depth, {}, {});
              }));
    EXPECT_EQ("i_get_depth must be callable", MessageOf<std::invalid_argument>([&] {
                  ObjectPickingMap::Create(SizePixels(3, 3), id, nullptr, {}, {});
              }));
}

} // namespace

/*
 * Checks the table that tells, for each of the 256 sign patterns of a cube's corners, which
 * polygons cut the cube and how they are split into triangles. The helpers decode corner and edge
 * codes with bit operations and work out crossed edges, shared faces and ambiguous faces from the
 * signs alone. One test holds every entry against these rules, another checks totals and the
 * symmetry between complementary patterns, and the last pins single entries vertex by vertex. A
 * fragment's vertices are edge codes in cyclic order, while its triangles hold indices into that
 * cycle.
 */
#include "vek/isosurfacing/MarchingCubesTable.h"
#include "vek/isosurfacing/OperatorMarchingCubes.h"
#include "vek/isosurfacing/internal/CubeEdge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

using namespace vek;

namespace {

using Fragments = std::vector<MarchingCubesTable::SurfaceFragment>;

const MarchingCubesTable& Table()
{
    return OperatorMarchingCubes::mg_table;
}

// Bits 0 to 2 of an edge code give its side on x, y and z; bits 3 to 5 mark the axis it runs
// along, whose side bit is 0. For example, 35 = 32 + 3 runs along z at x = 1, y = 1. Corner codes
// use the same three low bits.
const unsigned allEdges[12] = {8, 10, 12, 14, 16, 17, 20, 21, 32, 33, 34, 35};

using CubeEdge::Axis;
using CubeEdge::HighCorner;
using CubeEdge::LowCorner;
bool Positive(unsigned i_configuration, unsigned i_corner)
{
    return (i_configuration >> i_corner) & 1u;
}
bool Crossed(unsigned i_configuration, unsigned i_edge)
{
    return Positive(i_configuration, LowCorner(i_edge)) != Positive(i_configuration, HighCorner(i_edge));
}

// The face both edges lie on (normal axis and side), if any.
bool CommonFace(unsigned i_a, unsigned i_b, unsigned& o_axis, unsigned& o_side)
{
    // An edge has no fixed side on the axis it runs along, so that axis is skipped. Edges 8 and 32
    // run along x and z, which leaves y: both have bit 1 clear and share the face y = 0. Edges 8
    // and 14 both run along x but differ on y and z, so they have no common face and the outputs
    // stay untouched.
    for (unsigned axis = 0; axis < 3; ++axis) {
        if (Axis(i_a) == axis || Axis(i_b) == axis) {
            continue;
        }
        const unsigned sideA = (i_a >> axis) & 1u;
        if (sideA == ((i_b >> axis) & 1u)) {
            o_axis = axis;
            o_side = sideA;
            return true;
        }
    }
    return false;
}

// On a walk round the four corners of a face the sign has to return to its start, so the count is
// 0, 2 or 4. A count of 4 means that neighbouring corners differ and diagonal ones agree, so the
// signs alone don't settle how to join the crossings.
unsigned CrossedOnFace(unsigned i_configuration, unsigned i_axis, unsigned i_side)
{
    unsigned count = 0;
    for (const unsigned edge : allEdges) {
        if (Axis(edge) != i_axis && ((edge >> i_axis) & 1u) == i_side && Crossed(i_configuration, edge)) {
            ++count;
        }
    }
    return count;
}

bool HasAmbiguousFace(unsigned i_configuration)
{
    for (unsigned axis = 0; axis < 3; ++axis) {
        for (unsigned side = 0; side < 2; ++side) {
            if (CrossedOnFace(i_configuration, axis, side) == 4) {
                return true;
            }
        }
    }
    return false;
}

std::array<double, 3> Midpoint(unsigned i_edge)
{
    std::array<double, 3> point{};
    for (unsigned k = 0; k < 3; ++k) {
        point[k] = Axis(i_edge) == k ? 0.5 : double((i_edge >> k) & 1u);
    }
    return point;
}

std::vector<unsigned> Cycle(const MarchingCubesTable::SurfaceFragment& i_fragment)
{
    return std::vector<unsigned>(i_fragment.GetVertices().begin(), i_fragment.GetVertices().end());
}

// Rotated to start at its smallest edge, so cycles compare regardless of their first vertex.
std::vector<unsigned> Canonical(std::vector<unsigned> i_cycle)
{
    std::rotate(i_cycle.begin(), std::min_element(i_cycle.begin(), i_cycle.end()), i_cycle.end());
    return i_cycle;
}

// Reversing a cycle flips its winding, which makes an entry comparable with its complement, whose
// surface faces the other way. The set drops the order of the fragments, as the two entries may
// list them differently.
std::set<std::vector<unsigned>> CanonicalCycles(unsigned i_configuration, bool i_reversed)
{
    std::set<std::vector<unsigned>> cycles;
    for (const auto& fragment : Table().GetSurfaceFragments(static_cast<unsigned char>(i_configuration))) {
        std::vector<unsigned> cycle = Cycle(fragment);
        if (i_reversed) {
            std::reverse(cycle.begin(), cycle.end());
        }
        cycles.insert(Canonical(cycle));
    }
    return cycles;
}

void ExpectEntry(unsigned i_configuration, const std::vector<std::vector<unsigned>>& i_cycles,
                 const std::vector<std::vector<std::array<std::size_t, 3>>>& i_triangles)
{
    const Fragments& fragments = Table().GetSurfaceFragments(static_cast<unsigned char>(i_configuration));
    // Must stop on a mismatch, because the loop indexes i_cycles by the table's fragment count.
    // Callers have to pass i_triangles with the same length as i_cycles.
    ASSERT_EQ(i_cycles.size(), fragments.size()) << i_configuration;
    for (std::size_t f = 0; f < fragments.size(); ++f) {
        EXPECT_EQ(i_cycles[f], Cycle(fragments[f])) << i_configuration << " fragment " << f;
        EXPECT_EQ(i_triangles[f], fragments[f].GetTriangles()) << i_configuration << " fragment " << f;
    }
}

} // namespace

TEST(MarchingCubesTable, ConfigurationBitsFollowTheSign)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(255, MarchingCubesTable::CalculateConfiguration({0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(0, MarchingCubesTable::CalculateConfiguration({-1, -1, -1, -1, -1, -1, -1, -1}));
    // Zero counts as positive, even -0.0, and NaN counts as negative. Corners 0, 3 and 6 are
    // therefore set: 1 + 8 + 64 = 73.
    EXPECT_EQ(1 | 8 | 64, MarchingCubesTable::CalculateConfiguration({-0.0, nan, -1, 1e-300, nan, -2, 5, -1}));
    EXPECT_TRUE(Table().GetSurfaceFragments(0).empty());
    EXPECT_TRUE(Table().GetSurfaceFragments(255).empty());
    // Equal addresses show that the entry is handed out by reference and not built anew for each
    // call.
    EXPECT_EQ(&Table().GetSurfaceFragments(61), &Table().GetSurfaceFragments(61));
}

// Rules 1 to 4 rebuilt independently over all 256 entries: every crossed edge in exactly one fragment, cycles
// joining edges across faces with positive corners cut off on ambiguous faces, winding towards the positive
// corners, triangles rotated-increasing covering each polygon once.
TEST(MarchingCubesTable, EveryEntryFollowsTheCuttingRules)
{
    for (unsigned c = 0; c < 256; ++c) {
        std::multiset<unsigned> used;
        for (const auto& fragment : Table().GetSurfaceFragments(static_cast<unsigned char>(c))) {
            const std::vector<unsigned> cycle = Cycle(fragment);
            const std::size_t n = cycle.size();
            ASSERT_GE(n, 3u) << c;
            ASSERT_LE(n, 7u) << c;
            used.insert(cycle.begin(), cycle.end());

            for (std::size_t i = 0; i < n; ++i) {
                const unsigned a = cycle[i];
                const unsigned b = cycle[(i + 1) % n];
                unsigned axis = 0;
                unsigned side = 0;
                ASSERT_TRUE(CommonFace(a, b, axis, side)) << c << ": " << a << " " << b;
                if (CrossedOnFace(c, axis, side) == 4) {
                    // The shared corner of two edges of one face, positive on an ambiguous face.
                    std::set<unsigned> cornersA{LowCorner(a), HighCorner(a)};
                    // Corners are numbered 0 to 7, so 8 stands for none found. Two opposite edges
                    // of a face share no corner and leave it at 8, which fails the assertion
                    // below.
                    unsigned shared = 8;
                    for (const unsigned corner : {LowCorner(b), HighCorner(b)}) {
                        if (cornersA.count(corner)) {
                            shared = corner;
                        }
                    }
                    ASSERT_LT(shared, 8u) << c << ": " << a << " " << b;
                    EXPECT_TRUE(Positive(c, shared)) << c << ": " << a << " " << b;
                }
            }

            // Newell normal at the edge midpoints against the direction to the positive ends.
            std::array<double, 3> normal{};
            // For configuration 1 the cycle 8, 32, 16 has the midpoints (0.5, 0, 0), (0, 0, 0.5)
            // and (0, 0.5, 0), and this sum gives (-0.25, -0.25, -0.25), which points to the
            // positive corner 0.
            for (std::size_t i = 0; i < n; ++i) {
                const auto p = Midpoint(cycle[i]);
                const auto q = Midpoint(cycle[(i + 1) % n]);
                normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
                normal[1] += (p[2] - q[2]) * (p[0] + q[0]);
                normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
            }
            double towardsPositive = 0.0;
            for (const unsigned edge : cycle) {
                // Adds the part of the normal along this edge, counted towards its positive end.
                // In the example above the low corner is the positive one on all three edges, so
                // each adds 0.25 and the total is 0.75. A reversed cycle would give -0.75.
                towardsPositive += Positive(c, HighCorner(edge)) ? normal[Axis(edge)] : -normal[Axis(edge)];
            }
            EXPECT_GT(towardsPositive, 0.0) << c;

            const auto& triangles = fragment.GetTriangles();
            ASSERT_EQ(n - 2, triangles.size()) << c;
            std::map<std::pair<std::size_t, std::size_t>, int> sides;
            for (const auto& triangle : triangles) {
                // Read from its lowest index, a triangle must increase, or it would be wound
                // against its polygon. {4, 1, 2} reads as 1, 2, 4 and passes; {0, 2, 1} would not.
                const std::size_t lowest = std::min_element(triangle.begin(), triangle.end()) - triangle.begin();
                const std::size_t second = triangle[(lowest + 1) % 3];
                const std::size_t third = triangle[(lowest + 2) % 3];
                EXPECT_LT(second, third) << c;
                for (int k = 0; k < 3; ++k) {
                    const std::size_t a = triangle[k];
                    const std::size_t b = triangle[(k + 1) % 3];
                    ASSERT_LT(std::max(a, b), n) << c;
                    ++sides[{std::min(a, b), std::max(a, b)}];
                }
            }
            // A side of the polygon belongs to one triangle and a diagonal to the two it
            // separates. The pair (0, n - 1) is the side that closes the cycle. With n = 7, five
            // triangles have 15 sides: 7 outer ones and 4 diagonals counted twice.
            for (const auto& side : sides) {
                const bool boundary =
                    side.first.second - side.first.first == 1 || (side.first.first == 0 && side.first.second == n - 1);
                EXPECT_EQ(boundary ? 1 : 2, side.second) << c;
            }
        }
        // Multisets keep duplicates, so an edge used by two fragments fails here just like a
        // missing one.
        std::multiset<unsigned> crossed;
        for (const unsigned edge : allEdges) {
            if (Crossed(c, edge)) {
                crossed.insert(edge);
            }
        }
        EXPECT_EQ(crossed, used) << c;
    }
}

TEST(MarchingCubesTable, TotalsAndComplements)
{
    std::size_t fragments = 0;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    std::map<std::size_t, int> perConfiguration;
    std::map<std::size_t, int> sizes;
    std::vector<unsigned> fiveTriangles;
    int unambiguous = 0;
    for (unsigned c = 0; c < 256; ++c) {
        const Fragments& entry = Table().GetSurfaceFragments(static_cast<unsigned char>(c));
        // Entries must not hold spare capacity.
        EXPECT_EQ(entry.size(), entry.capacity()) << c;
        ++perConfiguration[entry.size()];
        fragments += entry.size();
        std::size_t entryTriangles = 0;
        for (const auto& fragment : entry) {
            vertices += fragment.GetVertices().size();
            entryTriangles += fragment.GetTriangles().size();
            ++sizes[fragment.GetVertices().size()];
        }
        triangles += entryTriangles;
        if (entryTriangles == 5) {
            fiveTriangles.push_back(c);
        }
        // The complement swaps all signs and should give the same cut with opposite winding.
        // Ambiguous faces break this: the positive corners are cut off there, and in the
        // complement those are the other diagonal pair.
        if (!HasAmbiguousFace(c)) {
            ++unambiguous;
            EXPECT_EQ(CanonicalCycles(c, false), CanonicalCycles(255 - c, true)) << c;
        }
    }
    // The totals depend on each other. Each of the 12 edges is crossed in half of the patterns, so
    // there are 12 * 128 = 1536 vertices; a polygon of n vertices has n - 2 triangles, so there
    // are 1536 - 2 * 358 = 820 of them.
    EXPECT_EQ(358u, fragments);
    EXPECT_EQ(1536u, vertices);
    EXPECT_EQ(820u, triangles);
    EXPECT_EQ((std::map<std::size_t, int>{{0, 2}, {1, 162}, {2, 82}, {3, 8}, {4, 2}}), perConfiguration);
    EXPECT_EQ((std::map<std::size_t, int>{{3, 144}, {4, 66}, {5, 72}, {6, 52}, {7, 24}}), sizes);
    EXPECT_EQ(136, unambiguous);
    EXPECT_EQ(32u, fiveTriangles.size());
    EXPECT_NE(fiveTriangles.end(), std::find(fiveTriangles.begin(), fiveTriangles.end(), 61u));
    EXPECT_NE(fiveTriangles.end(), std::find(fiveTriangles.begin(), fiveTriangles.end(), 107u));
}

TEST(MarchingCubesTable, WorkedEntries)
{
    using T = std::vector<std::array<std::size_t, 3>>;
    const T one{{0, 1, 2}};
    ExpectEntry(1, {{8, 32, 16}}, {one});
    ExpectEntry(2, {{8, 17, 33}}, {one});
    // Corners 0 and 3 are diagonal on the face z = 0, so each is cut off by its own triangle. The
    // complement 246 crosses the same six edges but cuts off corners 1 and 2 on that face, which
    // joins everything into one hexagon.
    ExpectEntry(9, {{10, 35, 17}, {16, 8, 32}}, {one, one});
    ExpectEntry(246, {{35, 10, 16, 32, 8, 17}}, {T{{0, 4, 5}, {0, 3, 4}, {0, 2, 3}, {0, 1, 2}}});
    // Corners 0, 3, 5 and 6 are positive and no two of them share an edge, so four separate
    // triangles result.
    ExpectEntry(105, {{20, 14, 34}, {12, 33, 21}, {10, 35, 17}, {8, 32, 16}}, {one, one, one, one});
    ExpectEntry(61, {{17, 8, 33, 21, 20, 34, 35}}, {T{{0, 5, 6}, {0, 4, 5}, {1, 4, 0}, {4, 1, 2}, {4, 2, 3}}});
    // 129 sets the opposite corners 0 and 7, which share no face. No face is ambiguous, so the
    // complement 126 also has two triangles.
    for (const unsigned c : {129u, 126u}) {
        ASSERT_EQ(2u, Table().GetSurfaceFragments(static_cast<unsigned char>(c)).size()) << c;
        for (const auto& fragment : Table().GetSurfaceFragments(static_cast<unsigned char>(c))) {
            EXPECT_EQ(3u, fragment.GetVertices().size()) << c;
        }
    }
    // 60 sets the edge between corners 2 and 3 and the opposite edge between 4 and 5. Each pair is
    // cut off by a quadrilateral, and 195 does the same with the other four corners.
    for (const unsigned c : {60u, 195u}) {
        ASSERT_EQ(2u, Table().GetSurfaceFragments(static_cast<unsigned char>(c)).size()) << c;
        for (const auto& fragment : Table().GetSurfaceFragments(static_cast<unsigned char>(c))) {
            EXPECT_EQ(4u, fragment.GetVertices().size()) << c;
        }
    }
    EXPECT_EQ(4u, Table().GetSurfaceFragments(150).size());
    // First edges that pick one image where several rotations fit.
    const std::pair<unsigned, unsigned> firstEdges[] = {
        {128, 35}, {192, 34}, {144, 21}, {240, 33}, {148, 16}, {232, 34}, {129, 8},  {228, 20},
        {226, 34}, {195, 32}, {252, 16}, {150, 21}, {233, 17}, {249, 33}, {231, 20}, {254, 32}};
    // The first vertex matters because triangles are stored as indices into the cycle: starting at
    // another edge would change where the diagonals run.
    for (const auto& entry : firstEdges) {
        EXPECT_EQ(
            entry.second,
            unsigned(
                Table().GetSurfaceFragments(static_cast<unsigned char>(entry.first)).front().GetVertices().front()))
            << entry.first;
    }
}

/*
 * Builds the marching cubes table for all 256 corner configurations from a short list of
 * representatives, one per rotation class. The constructor parses the representatives' text,
 * reduces each configuration to the smallest one reachable by rotation, and rotates that
 * representative's polygons back onto it. Corners are 3-bit codes, one bit per axis, and an edge
 * code combines its lower corner with 8, 16 or 32 for its axis, so rotating a polygon is plain bit
 * work. A second list settles which rotation to use where several fit, which fixes the vertex each
 * polygon starts with.
 */
#include "vek/isosurfacing/MarchingCubesTable.h"

#include "vek/isosurfacing/internal/CubeEdge.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace vek {

namespace {

// The 23 rotation classes of the cube's corner configurations, by their smallest member: fragments as vertex edge
// codes, then their triangles as three index digits each; fragments are separated by '/'.
struct Representative
{
    // Has to be the smallest mask of its class, because the constructor looks the class up under
    // that value. Under another key the whole class would end up without triangles.
    unsigned configuration;
    const char* fragments;
};

// Configurations 0 and 255 have no row, as a cell with corners all on one side has nothing to cut;
// their slots stay empty.
const Representative representatives[] = {
    {1, "8 32 16 ; 012"},
    {3, "17 33 32 16 ; 023 012"},
    {6, "16 34 10 ; 012 / 8 17 33 ; 012"},
    {7, "33 32 34 10 17 ; 034 023 120"},
    {15, "33 32 34 35 ; 023 120"},
    {22, "33 8 17 ; 012 / 12 20 32 ; 012 / 10 16 34 ; 012"},
    {23, "12 20 34 10 17 33 ; 345 235 250 120"},
    {24, "17 10 35 ; 012 / 12 20 32 ; 012"},
    {25, "10 35 17 ; 012 / 20 16 8 12 ; 123 130"},
    {27, "33 12 20 16 10 35 ; 015 512 524 423"},
    {29, "12 20 34 35 17 8 ; 045 340 130 123"},
    {30, "35 33 8 16 34 ; 234 240 201 / 32 12 20 ; 012"},
    {31, "33 12 20 34 35 ; 234 124 014"},
    {60, "35 17 16 34 ; 123 013 / 20 32 33 21 ; 023 201"},
    {61, "17 8 33 21 20 34 35 ; 056 045 140 412 423"},
    {63, "35 21 20 34 ; 123 013"},
    {105, "20 14 34 ; 012 / 12 33 21 ; 012 / 10 35 17 ; 012 / 8 32 16 ; 012"},
    {107, "32 16 10 35 21 12 ; 045 034 023 012 / 20 14 34 ; 012"},
    {111, "32 20 14 35 21 12 ; 045 034 023 012"},
    {126, "14 35 21 ; 012 / 8 16 32 ; 012"},
    {127, "14 35 21 ; 012"},
};

// Where a class has fewer than 24 members several rotations carry the representative onto a member; the member
// takes the image whose first fragment starts with this edge.
const unsigned firstEdges[][2] = {
    {2, 8},    {4, 16},   {8, 17},   {16, 32},  {32, 33},  {64, 34},  {128, 35},                       //
    {5, 8},    {10, 33},  {12, 16},  {17, 16},  {34, 8},   {48, 33},  {68, 10},  {80, 32},  {136, 17}, //
    {160, 12}, {192, 34},                                                                              //
    {9, 10},   {18, 12},  {20, 32},  {33, 33},  {40, 21},  {65, 20},  {72, 34},  {96, 14},  {130, 35}, //
    {132, 14}, {144, 21},                                                                              //
    {51, 17},  {85, 8},   {170, 8},  {204, 16}, {240, 33},                                             //
    {41, 16},  {73, 32},  {97, 8},   {104, 10}, {134, 8},  {146, 17}, {148, 16},                       //
    {43, 10},  {77, 20},  {113, 33}, {142, 16}, {178, 35}, {212, 32}, {232, 34},                       //
    {36, 33},  {66, 8},   {129, 8},                                                                    //
    {46, 8},   {53, 8},   {71, 32},  {92, 16},  {114, 21}, {141, 34}, {163, 17}, {184, 33}, {202, 10}, //
    {209, 12}, {228, 20},                                                                              //
    {39, 21},  {58, 10},  {78, 20},  {83, 17},  {116, 33}, {139, 14}, {172, 16}, {177, 35}, {197, 8},  //
    {216, 32}, {226, 34},                                                                              //
    {90, 33},  {102, 10}, {153, 16}, {165, 12}, {195, 32},                                             //
    {95, 33},  {119, 10}, {175, 12}, {187, 16}, {207, 32}, {221, 17}, {238, 8},  {243, 17}, {245, 8},  //
    {250, 32}, {252, 16},                                                                              //
    {150, 21},                                                                                         //
    {109, 20}, {121, 33}, {151, 12}, {158, 33}, {182, 8},  {214, 21}, {233, 17},                       //
    {123, 21}, {125, 8},  {159, 34}, {183, 17}, {190, 14}, {215, 12}, {222, 16}, {235, 10}, {237, 20}, //
    {246, 35}, {249, 33},                                                                              //
    {189, 14}, {219, 34}, {231, 20},                                                                   //
    {191, 14}, {223, 21}, {239, 20}, {247, 35}, {251, 34}, {253, 33}, {254, 32},
};

// Working form of a polygon. Triangles refer to positions in the vertex list, not to edges, so a
// rotation needs to change only the vertices.
struct Fragment
{
    std::vector<CubeElementIds::Edge> vertices;
    std::vector<std::array<std::size_t, 3>> triangles;
};

// Splits the text at '/' into fragments and reads each one word by word: edge codes up to the ';',
// triangles after it. "8 32 16 ; 012" becomes the vertices 8, 32, 16 and the triangle (0, 1, 2).
std::vector<Fragment> Parse(const char* i_text)
{
    std::vector<Fragment> fragments;
    std::istringstream all(i_text);
    std::string piece;
    while (std::getline(all, piece, '/')) {
        Fragment fragment;
        std::istringstream words(piece);
        std::string word;
        // Declared inside the loop so that each fragment starts again with edge codes.
        bool triangles = false;
        while (words >> word) {
            if (word == ";") {
                triangles = true;
            } else if (triangles) {
                // Each digit is one index, so a triangle word needs three digits and a fragment
                // can address at most ten vertices.
                fragment.triangles.push_back(
                    {std::size_t(word[0] - '0'), std::size_t(word[1] - '0'), std::size_t(word[2] - '0')});
            } else {
                fragment.vertices.push_back(static_cast<CubeElementIds::Edge>(std::stoul(word)));
            }
        }
        fragments.push_back(fragment);
    }
    return fragments;
}

// A proper rotation of the cube as a map of corner codes: corner coordinate k of the image is coordinate
// m_axes[k] of the corner, flipped where bit k of m_flips is set.
struct Rotation
{
    unsigned axes[3];
    unsigned flips;

    // With axes {1, 2, 0} and no flips, corner 1 has only bit 0 set, which lands in bit 2 and
    // gives corner 4. With flips 3, bits 0 and 1 are inverted as well and the result is 7.
    unsigned Corner(unsigned i_corner) const
    {
        unsigned image = 0;
        for (unsigned k = 0; k < 3; ++k) {
            image |= ((((i_corner >> axes[k]) & 1u) ^ ((flips >> k) & 1u)) << k);
        }
        return image;
    }

    // Moves each set bit to its corner's image. Distinct corners have distinct images, so the
    // number of set bits is kept. With axes {1, 2, 0} and no flips, corners 0 and 1 go to 0 and 4,
    // so configuration 3 becomes 17.
    unsigned Configuration(unsigned i_configuration) const
    {
        unsigned image = 0;
        for (unsigned corner = 0; corner < 8; ++corner) {
            if (i_configuration & (1u << corner)) {
                image |= 1u << Corner(corner);
            }
        }
        return image;
    }

    // Rotates both ends and rebuilds the code from them. The ends differ in one bit, which names
    // the new axis, and the AND yields the end where that bit is clear, so it does not matter if a
    // flip swapped them. With axes {1, 2, 0} and flips 6, edge 8 has its ends 0 and 1 sent to 6
    // and 2, giving 2 | 32 = 34.
    CubeElementIds::Edge Edge(CubeElementIds::Edge i_edge) const
    {
        const unsigned low = Corner(CubeEdge::LowCorner(i_edge));
        const unsigned high = Corner(CubeEdge::HighCorner(i_edge));
        const unsigned differing = low ^ high;
        const unsigned imageAxis = differing == 1u ? 0u : (differing == 2u ? 1u : 2u);
        return static_cast<CubeElementIds::Edge>((low & high) | (8u << imageAxis));
    }
};

// Of the 6 x 8 = 48 axis permutations with flips, keeps the 24 whose permutation and flip count
// have equal parity. The others are mirror images and would reverse the winding of the polygons.
std::vector<Rotation> ProperRotations()
{
    static const unsigned permutations[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    std::vector<Rotation> rotations;
    for (unsigned p = 0; p < 6; ++p) {
        // Depends on the order of the rows above: the three cyclic, even permutations come first,
        // then the three swaps.
        const bool evenPermutation = p < 3;
        for (unsigned flips = 0; flips < 8; ++flips) {
            const unsigned flipCount = (flips & 1u) + ((flips >> 1) & 1u) + ((flips >> 2) & 1u);
            if (evenPermutation == (flipCount % 2 == 0)) {
                rotations.push_back({{permutations[p][0], permutations[p][1], permutations[p][2]}, flips});
            }
        }
    }
    return rotations;
}

// Vertex order is left alone and the rotations are proper, so triangles and winding stay valid
// without any change.
std::vector<Fragment> Image(const std::vector<Fragment>& i_fragments, const Rotation& i_rotation)
{
    std::vector<Fragment> image = i_fragments;
    for (Fragment& fragment : image) {
        for (auto& edge : fragment.vertices) {
            edge = i_rotation.Edge(edge);
        }
    }
    return image;
}

} // namespace

// Does all the work up front, so that later lookups are a plain array access.
MarchingCubesTable::MarchingCubesTable()
{
    const std::vector<Rotation> rotations = ProperRotations();
    std::array<std::vector<Fragment>, 256> representativeFragments;
    for (const Representative& representative : representatives) {
        representativeFragments[representative.configuration] = Parse(representative.fragments);
    }
    std::array<int, 256> firstEdge;
    // Edge codes are never negative, so -1 can mark a configuration without a preferred first
    // edge.
    firstEdge.fill(-1);
    for (const auto& entry : firstEdges) {
        firstEdge[entry[0]] = static_cast<int>(entry[1]);
    }

    for (unsigned configuration = 0; configuration < 256; ++configuration) {
        // The rotations form a group, so every member of a class arrives at the same smallest
        // value. Configuration 2, corner 1 alone, can be turned onto corner 0 and yields 1.
        unsigned smallest = configuration;
        for (const Rotation& rotation : rotations) {
            const unsigned image = rotation.Configuration(configuration);
            smallest = image < smallest ? image : smallest;
        }
        const std::vector<Fragment>& source = representativeFragments[smallest];
        std::vector<Fragment> chosen;
        // A representative is used exactly as written, and an empty class has nothing to rotate.
        if (smallest == configuration || source.empty()) {
            chosen = source;
        } else {
            // Searches in the opposite direction to the loop above, for a rotation that takes the
            // representative onto this configuration.
            for (const Rotation& rotation : rotations) {
                if (rotation.Configuration(smallest) != configuration) {
                    continue;
                }
                std::vector<Fragment> image = Image(source, rotation);
                // Three rotations take corner 0 to corner 1, and their images of the first edge
                // are 8, 17 and 33; the entry {2, 8} picks the first of these. Without an entry
                // the first match in rotation order is taken. An entry has to name an edge that
                // some image starts with, or the configuration would stay empty.
                if (firstEdge[configuration] < 0 ||
                    static_cast<int>(image.front().vertices.front()) == firstEdge[configuration]) {
                    chosen = std::move(image);
                    break;
                }
            }
        }
        std::vector<SurfaceFragment>& entry = m_fragments[configuration];
        entry.reserve(chosen.size());
        for (const Fragment& fragment : chosen) {
            entry.emplace_back(fragment.vertices.begin(), fragment.vertices.end(), fragment.triangles.begin(),
                               fragment.triangles.end());
        }
    }
}

} // namespace vek

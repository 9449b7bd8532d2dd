/*
 * Drives the loader with generated codings and checks how each load ends: with meshes whose
 * indices are in range, or with BadFormat and the caller's vector as it was. The random test draws
 * its operations and its layout of chunks from one seeded generator, so an added or moved draw
 * changes each coding after it. Two further tests build their input on purpose, one to cost the
 * loader too much work and one to be decoded by two threads at once.
 */
#include "WqmTestFiles.h"

#include "testsupport/wqm/WqmShapeEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace {

using namespace TestSupport::Wqm;
using vantorel::WqmLoadError;

// The remainder is 0 to 200000, so the result runs from -100000 to 100000, both ends included. The
// cast comes before the subtraction because the generator's type is unsigned: a draw of 5 would
// otherwise wrap instead of giving -99995.
std::int32_t SmallCoordinate(std::mt19937& io_random)
{
    return static_cast<std::int32_t>(io_random() % 200001) - 100000;
}

WqmMeshScript::Coordinates RandomPoint(std::mt19937& io_random)
{
    // Braced initialisers are evaluated from left to right, so three successive draws become the
    // first, second and third coordinate.
    return {SmallCoordinate(io_random), SmallCoordinate(io_random), SmallCoordinate(io_random)};
}

// A valid first shell, then operations drawn at random: well-formed ones, positions near and past the contours,
// stray bytes, cut operands and missing terminators.
std::string RandomCoding(std::mt19937& io_random)
{
    WqmMeshScript script;
    script.StartNewShell(RandomPoint(io_random), RandomPoint(io_random), RandomPoint(io_random));
    const unsigned operations = 1 + io_random() % 30;
    for (unsigned operation = 0; operation < operations; ++operation) {
        // Case numbers serve as weights: four of the sixteen values add a new point, so that
        // contours grow, and the two without a case of their own, 12 and 15, shift the edge twice.
        switch (io_random() % 16) {
        case 0:
            script.ShiftCurrentEdge();
            break;
        case 1:
            script.StartNewShell(RandomPoint(io_random), RandomPoint(io_random), RandomPoint(io_random));
            break;
        case 2:
        case 3:
        case 13:
        case 14:
            script.ExpandToNewPoint(RandomPoint(io_random));
            break;
        case 4:
            // The mask clears the low three bits and the 2 sets them to the new-point operation,
            // while the upper five stay random: a draw of 0xff gives 0xfa. The operands use all 32
            // bits, far beyond the range of SmallCoordinate.
            script.ExpandToNewPointRaw(static_cast<std::uint8_t>(2 | (io_random() & 0xf8)),
                                       {static_cast<std::uint32_t>(io_random()),
                                        static_cast<std::uint32_t>(io_random()),
                                        static_cast<std::uint32_t>(io_random())});
            break;
        case 5:
            script.ExpandToNextPoint();
            break;
        case 6:
            script.ExpandToPreviousPoint();
            break;
        case 7:
            // A new shell's contour has only three points, so many of the positions 0 to 7 fall
            // outside it.
            script.ExpandToPointOnContour(io_random() % 8);
            break;
        case 8:
            script.ExpandToPointOnBorder(io_random() % 8);
            break;
        case 9:
            script.CloseContour();
            break;
        case 10:
            script.Byte(static_cast<std::uint8_t>(io_random()));
            break;
        case 11:
            script.Raw(std::string(1 + io_random() % 3, static_cast<char>(io_random())));
            break;
        default:
            script.ShiftCurrentEdge().ShiftCurrentEdge();
            break;
        }
    }
    // One coding in eight, on average, goes without its terminator.
    if (io_random() % 8 != 0) {
        script.End();
    }
    return script.GetBytes();
}

TEST(WqmRobustness, RandomCodingsEndInSuccessOrBadFormat)
{
    // The fixed seed repeats the same rounds on each run of a build, so the round number in a
    // failure message is enough to find the coding again.
    std::mt19937 random(20261214);
    int successes = 0;
    int failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string chunks = MeshChunk(RandomCoding(random));
        // With a second chunk the first mesh can decode and the next one fail; the vector must
        // then still be untouched, without the first mesh.
        if (random() % 4 == 0) {
            chunks += MeshChunk(RandomCoding(random));
        }
        std::vector<vek::FaceVertexMesh> meshes = WqmTest::Prefilled();
        const WqmLoadError result = WqmTest::LoadBytes(File(chunks, WqmTest::Password), meshes);
        ASSERT_TRUE(result == WqmLoadError::Success || result == WqmLoadError::BadFormat) << "round " << round;
        if (result == WqmLoadError::Success) {
            ++successes;
            for (const vek::FaceVertexMesh& mesh : meshes) {
                for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
                    for (std::size_t corner = 0; corner < 3; ++corner) {
                        ASSERT_LT(mesh.GetTriangle(triangle).GetVertexIndex(corner), mesh.GetNumPoints());
                    }
                }
            }
        } else {
            ++failures;
            ASSERT_TRUE(WqmTest::IsPrefilled(meshes)) << "round " << round;
        }
    }
    // Both outcomes must be common, or the codings test only one path.
    EXPECT_GT(successes, 150);
    EXPECT_GT(failures, 300);
}

// Equality here is exact and includes the order of meshes, points and triangles. The counts are
// compared before any element, which keeps the indices into i_right in range.
bool SameMeshes(const std::vector<vek::FaceVertexMesh>& i_left, const std::vector<vek::FaceVertexMesh>& i_right)
{
    if (i_left.size() != i_right.size()) {
        return false;
    }
    for (std::size_t mesh = 0; mesh < i_left.size(); ++mesh) {
        if (i_left[mesh].GetPoints() != i_right[mesh].GetPoints() ||
            i_left[mesh].GetNumTriangles() != i_right[mesh].GetNumTriangles()) {
            return false;
        }
        for (std::size_t triangle = 0; triangle < i_left[mesh].GetNumTriangles(); ++triangle) {
            if (i_left[mesh].GetTriangle(triangle) != i_right[mesh].GetTriangle(triangle)) {
                return false;
            }
        }
    }
    return true;
}

// A long front in one contour, then splits that each name the point just before C: every split walks and moves
// nearly the whole front, so the work grows with the square of the coding.
std::string FrontWalkingCoding(std::uint32_t i_newPoints, std::uint32_t i_splits)
{
    WqmMeshScript script;
    script.StartNewShell({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    for (std::uint32_t point = 0; point < i_newPoints; ++point) {
        script.ExpandToNewPoint({1, 1, 1});
    }
    // Three points of the first triangle and one for each new point. i_newPoints must be at least
    // 1, or the unsigned position below wraps.
    std::uint32_t frontSize = i_newPoints + 3;
    // The split-off contour goes last and each earlier one keeps two points; C is the first point of the current
    // contour after a split.
    std::uint32_t position = i_newPoints - 1;
    for (std::uint32_t split = 0; split < i_splits; ++split) {
        script.ExpandToPointOnContour(position);
        frontSize -= 1;
        // Two points for each contour left behind, then the last point of the current one. With
        // 300 new points the positions run 299, 303, 304: after the first split the front has 302
        // points, and 2 + 302 - 1 = 303.
        position = 2 * (split + 1) + frontSize - 1;
    }
    return script.End().GetBytes();
}

TEST(WqmRobustness, CodingThatWalksTheWholeFrontEachTimeIsRefused)
{
    std::vector<vek::FaceVertexMesh> meshes;
    // The small coding shows that the pattern itself is accepted, though its contours are still
    // open at the end. The larger one has ten times the points and splits, so about a hundred
    // times the steps: some 3.4 million against 34,000.
    ASSERT_EQ(WqmLoadError::Success,
              WqmTest::LoadBytes(File(MeshChunk(FrontWalkingCoding(300, 150)), WqmTest::Password), meshes));
    // The first shell, each new point and each split add one triangle, 451 in all.
    EXPECT_EQ(1u + 300u + 150u, meshes.at(0).GetNumTriangles());
    meshes = WqmTest::Prefilled();
    EXPECT_EQ(WqmLoadError::BadFormat,
              WqmTest::LoadBytes(File(MeshChunk(FrontWalkingCoding(3000, 1500)), WqmTest::Password), meshes));
    EXPECT_TRUE(WqmTest::IsPrefilled(meshes));
}

TEST(WqmRobustness, TwoThreadsDecodeTheSameBytesAlike)
{
    const std::string bytes = File(MeshChunk(EncodeClosedMesh(Tube(1.75f, 2.5f, 12.0f, 64)).coding) +
                                       MeshChunk(EncodeClosedMesh(CappedCylinder(2.0f, 10.0f, 64, 80)).coding),
                                   WqmTest::Password);
    std::vector<vek::FaceVertexMesh> alone;
    ASSERT_EQ(WqmLoadError::Success, WqmTest::LoadBytes(bytes, alone));
    ASSERT_EQ(2u, alone.size());

    std::vector<vek::FaceVertexMesh> results[2];
    // Starting from a failure code means that a thread which stores no result cannot pass.
    WqmLoadError codes[2] = {WqmLoadError::BadFormat, WqmLoadError::BadFormat};
    // Each thread reads the shared bytes and writes only its own array elements, which need no
    // lock as they are read after both joins. No ASSERT may stand between here and the joins: its
    // early return would destroy a joinable thread and end the process.
    std::thread first([&] { codes[0] = WqmTest::LoadBytes(bytes, results[0]); });
    std::thread second([&] { codes[1] = WqmTest::LoadBytes(bytes, results[1]); });
    first.join();
    second.join();
    for (int thread = 0; thread < 2; ++thread) {
        EXPECT_EQ(WqmLoadError::Success, codes[thread]);
        EXPECT_TRUE(SameMeshes(alone, results[thread])) << "thread " << thread;
    }
}

} // namespace

/*
 * Pins down how a volume's column, row and slice are assigned to signed world axes. An orientation
 * is built from three oriented axes in that order, then asked to carry voxel counts and voxel
 * sizes over to x, y, z order or to name the dimension behind an axis. The cases also fix the
 * positions in the list of orientations and the texts of several exceptions, so reordering that
 * list or rewording those errors makes them fail.
 */
#include "vek/imaging/VolumeOrientation.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vek::Axis3D;
using vek::OrientedAxis3D;
using vek::VolumeDimension;
using vek::VolumeOrientation;
using Size3 = vek::Size<double, 3>;
using Vector3 = vek::Vector<double, 3>;

// Column along x, row along y and slice along z, none inverted, so reordering leaves sizes as they
// are and a test sees only the remaining arithmetic.
VolumeOrientation VolumeOrientationPlain()
{
    return VolumeOrientation(OrientedAxis3D(Axis3D::X, false), OrientedAxis3D(Axis3D::Y, false),
                             OrientedAxis3D(Axis3D::Z, false));
}

TEST(VolumeOrientation, DimensionsSharingAnAxisAreRejected)
{
    try {
        // Opposite directions still lie on one axis, so x and inverted x count as parallel.
        VolumeOrientation(OrientedAxis3D(Axis3D::X, false), OrientedAxis3D(Axis3D::X, true),
                          OrientedAxis3D(Axis3D::Y, false));
        ADD_FAILURE() << "two dimensions along x were accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("Two or more of the specified directions are parallel", error.what());
    }
    // The clash is between the first and third arguments; comparing neighbours alone would miss
    // it.
    EXPECT_THROW(VolumeOrientation(OrientedAxis3D(Axis3D::Z, false), OrientedAxis3D(Axis3D::Y, false),
                                   OrientedAxis3D(Axis3D::Z, false)),
                 std::invalid_argument);
}

TEST(VolumeOrientation, AllOrientationsAreFortyEightDistinctOnes)
{
    const auto all = VolumeOrientation::GetAllOrientations();
    // Six axis permutations times eight inversion patterns.
    ASSERT_EQ(48u, all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_NE(all[i], all[j]) << i << " and " << j;
        }
    }
    // The pattern is 7 minus the entry's place in its block of eight: entry 7 inverts nothing,
    // entry 0 all three, and entry 47 is 5 * 8 + 7, so nothing again.
    EXPECT_EQ(VolumeOrientationPlain(), all[7]);
    EXPECT_EQ(VolumeOrientation(OrientedAxis3D(Axis3D::X, true), OrientedAxis3D(Axis3D::Y, true),
                                OrientedAxis3D(Axis3D::Z, true)),
              all[0]);
    EXPECT_EQ(VolumeOrientation(OrientedAxis3D(Axis3D::Z, false), OrientedAxis3D(Axis3D::Y, false),
                                OrientedAxis3D(Axis3D::X, false)),
              all[47]);
    // Within a permutation the column flag is the highest bit of the pattern: entry 4 (pattern 3) inverts
    // row and slice, entry 11 (second permutation, pattern 4) the column only.
    EXPECT_EQ(VolumeOrientation(OrientedAxis3D(Axis3D::X, false), OrientedAxis3D(Axis3D::Y, true),
                                OrientedAxis3D(Axis3D::Z, true)),
              all[4]);
    EXPECT_EQ(VolumeOrientation(OrientedAxis3D(Axis3D::X, true), OrientedAxis3D(Axis3D::Z, false),
                                OrientedAxis3D(Axis3D::Y, false)),
              all[11]);
}

TEST(VolumeOrientation, ReordersSizesIntoWorldAxisOrder)
{
    const VolumeOrientation orientation(OrientedAxis3D(Axis3D::Z, false), OrientedAxis3D(Axis3D::X, true),
                                        OrientedAxis3D(Axis3D::Y, false));
    // Column runs along z, row along x and slice along y, so 512 columns, 400 rows and 300 slices
    // become x = 400, y = 300, z = 512. The inverted row does not change its count.
    EXPECT_EQ(vek::SizeVoxels(400, 300, 512), orientation.GetVolumeSizeInRCS(vek::SizeVoxels(512, 400, 300)));
    EXPECT_EQ(VolumeDimension::Row, orientation.GetSourceDimensionFromAxis(Axis3D::X));
    EXPECT_EQ(VolumeDimension::Slice, orientation.GetSourceDimensionFromAxis(Axis3D::Y));
    EXPECT_EQ(VolumeDimension::Column, orientation.GetSourceDimensionFromAxis(Axis3D::Z));
    EXPECT_EQ(OrientedAxis3D(Axis3D::X, true), orientation[VolumeDimension::Row]);
    EXPECT_EQ(Size3(0.25, 1.0, 0.5), orientation.GetPhysicalVoxelSizeInRCS(Size3(0.5, 0.25, 1.0)));
}

TEST(VolumeOrientation, PhysicalVolumeSizeIsCountTimesVoxelSize)
{
    // 2 * 0.5, 3 * 0.25 and 4 * 1.0 are exact in binary, so the doubles can be compared without a
    // tolerance.
    EXPECT_EQ(Size3(1.0, 0.75, 4.0),
              VolumeOrientationPlain().GetPhysicalVolumeSizeInRCS(vek::SizeVoxels(2, 3, 4), Size3(0.5, 0.25, 1.0)));
    try {
        VolumeOrientationPlain().GetPhysicalVolumeSizeInRCS(vek::SizeVoxels(2, 3, 4), Size3(-0.5, 0.25, 1.0));
        ADD_FAILURE() << "a negative voxel size was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ("None of the components of i_size can be strictly negative!", error.what());
    }
}

TEST(OrientedAxis3D, ToVectorIsTheSignedUnitVector)
{
    EXPECT_EQ(Vector3(0.0, -1.0, 0.0), OrientedAxis3D(Axis3D::Y, true).ToVector());
    EXPECT_EQ(Vector3(1.0, 0.0, 0.0), OrientedAxis3D(Axis3D::X, false).ToVector());
    EXPECT_EQ(Vector3(0.0, 0.0, -1.0), OrientedAxis3D(Axis3D::Z, true).ToVector());
    try {
        OrientedAxis3D(static_cast<Axis3D>(3), false).ToVector();
        ADD_FAILURE() << "an axis outside 0..2 gave a vector";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ("This shouldn't happen", error.what());
    }
    EXPECT_NE(OrientedAxis3D(Axis3D::Y, true), OrientedAxis3D(Axis3D::Y, false));
}

} // namespace

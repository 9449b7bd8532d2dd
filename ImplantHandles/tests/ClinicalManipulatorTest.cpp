/*
 * Exercises the clinical manipulator on curves, implants and guides in a real document. A typical
 * test builds a curve and a screw, creates the manipulator, opens a gesture, moves the screw,
 * closes the gesture and then compares the screw's transform, its position on the curve and the
 * undo stack. Tests that loop over cases clear the document's index after each one, because the
 * manipulator takes the first visible curve it finds and would otherwise pick up the curve of an
 * earlier case.
 */
#include "Fixture.h"

#include "ImplantHandles/ClinicalManipulator.h"
#include "testsupport/MessageDialogRecorder.h"
#include "testsupport/ModalDialogDriver.h"
#include "vek/math3d/GetNormalized.h"

#include <QSignalSpy>

#include <cstring>
#include <limits>

namespace ImplantHandlesTest {
namespace {

using ImplantHandles::ClinicalManipulator;
using M = ClinicalManipulator;
using TestSupport::MessageDialogRecorder;
using TestSupport::ModalDialogDriver;

// Holds the curve, screw and manipulator of the current case; tests that loop overwrite them, so
// nothing may be carried from one case to the next through them.
class ClinicalManipulatorTest : public ModelFixture
{
protected:
    // A straight curve and an upright implant whose platform lies 2 mm buccal and 5 mm occlusal of the curve
    // point at arc length 10.
    void makeStraight(const Matrix& tilt = Matrix())
    {
        // The curve has to come first: create() returns null while the document has no visible
        // curve. The ASSERT below returns from this helper, which is why the helper must be void.
        curve = addStraightCurve();
        // Buccal is -y here and occlusal +z, which gives the platform (10, -2, 5); untilted, the
        // apex lies 10 mm below it at (10, -2, -5).
        screw = addImplant(placement(Point(10, -2, 5), tilt));
        manipulator = ClinicalManipulator::create(screw);
        ASSERT_TRUE(manipulator);
    }

    std::shared_ptr<Model::Dom::PanoramicCurve> curve;
    std::shared_ptr<Model::Dom::Screw> screw;
    std::unique_ptr<ClinicalManipulator> manipulator;
};

TEST_F(ClinicalManipulatorTest, AxisNamesFollowTheTable)
{
    // The order is that of the enum's values, 0 to 16, so a value inserted in the middle of the
    // enum shifts every name after it.
    const char* names[] = {"view",
                           "mesio_distal_positive",
                           "mesio_distal_negative",
                           "buccal",
                           "lingual",
                           "occlusal",
                           "apical",
                           "implant_mesio_distal_positive",
                           "implant_mesio_distal_negative",
                           "implant_buccal",
                           "implant_lingual",
                           "implant_platform__implant_z_negative",
                           "implant_apical__implant_z_positive",
                           "implant_x_positive",
                           "implant_x_negative",
                           "implant_y_positive",
                           "implant_y_negative"};
    for (int axis = 0; axis < 17; ++axis)
        EXPECT_EQ(M::getAxisTypeName(static_cast<M::AxisType>(axis)), QLatin1String(names[axis])) << axis;
    // A value outside the table yields an empty name, unlike getAxis(), which aborts on the same
    // 17.
    EXPECT_TRUE(M::getAxisTypeName(static_cast<M::AxisType>(17)).isEmpty());
    EXPECT_TRUE(M::getAxisTypeName(static_cast<M::AxisType>(99)).isEmpty());
}

TEST_F(ClinicalManipulatorTest, TransformingTypesCombineByTheTransitionTable)
{
    makeStraight();
    const M::TransformingType N = M::None, R = M::Rotate, T = M::Translate, X = M::Transform;
    // Rows are the current type, columns the requested one. Rotate and Translate combine to
    // Transform, Transform absorbs both, and a request for None resets from any state. The loops
    // cast 0 to 3 to the enum, so the four values must keep the order None, Rotate, Translate,
    // Transform.
    const M::TransformingType table[4][4] = {{N, R, T, X}, {N, R, X, X}, {N, X, T, X}, {N, X, X, X}};
    for (int current = 0; current < 4; ++current) {
        for (int requested = 0; requested < 4; ++requested) {
            // Goes through None first, because only from there is a requested type taken as it is;
            // straight from Rotate, a request for Translate would give Transform.
            manipulator->setTransformingType(M::None);
            manipulator->setTransformingType(static_cast<M::TransformingType>(current));
            ASSERT_EQ(manipulator->getTransformingType(), current);
            manipulator->setTransformingType(static_cast<M::TransformingType>(requested));
            EXPECT_EQ(manipulator->getTransformingType(), table[current][requested]) << current << " " << requested;
        }
    }
}

TEST_F(ClinicalManipulatorTest, OnCurveFrameFollowsTheCurveInBothJaws)
{
    // The length of one segment of the arc, whose vertices are one degree apart. Positions are
    // measured along this polyline and not along the circle, so 30.5 degrees is 30.5 chords.
    const double chord = 2 * kArcRadius * std::sin(0.5 * kPi / 180.0);
    // Halfway along the arc's segment from 30 to 31 degrees, where its normal is radial at 30.5 degrees.
    const double theta = 30.5 * kPi / 180.0;
    // The middle of a chord lies inside the circle, at radius times cos(0.5 degrees): 24.99905 for
    // a radius of 25. The tolerance of 1e-9 would not forgive using the circle itself.
    const Point arcPoint(kArcRadius * std::cos(0.5 * kPi / 180) * std::cos(theta),
                         kArcRadius * std::cos(0.5 * kPi / 180) * std::sin(theta), 0);
    struct Case
    {
        const char* what;
        bool arc;
        bool upper;
        // Arc length along the curve. Values outside it, such as -5 and 75 on the 60 mm straight
        // curve, give the frame of the nearer end.
        double position;
        Point origin;
        Vector along, buccal, occlusal;
    };
    // Only the occlusal direction flips between the jaws; along and buccal stay, which is what
    // changes the handedness of the frame.
    const Case cases[] = {
        {"straight, lower jaw", false, false, 10, Point(10, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1)},
        {"straight, upper jaw", false, true, 10, Point(10, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, -1)},
        {"straight, before the start", false, false, -5, Point(0, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0),
         Vector(0, 0, 1)},
        {"straight, past the end", false, false, 75, Point(60, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0),
         Vector(0, 0, 1)},
        {"arc, lower jaw", true, false, 30.5 * chord, arcPoint, Vector(-std::sin(theta), std::cos(theta), 0),
         Vector(std::cos(theta), std::sin(theta), 0), Vector(0, 0, 1)},
        {"arc, upper jaw", true, true, 30.5 * chord, arcPoint, Vector(-std::sin(theta), std::cos(theta), 0),
         Vector(std::cos(theta), std::sin(theta), 0), Vector(0, 0, -1)},
    };
    for (const Case& c : cases) {
        const auto curve = c.arc ? addArcCurve() : addStraightCurve();
        const auto implant = addImplant(placement(Point(0, 0, 0)));
        // The platform sits at the arc's centre, equally far from all its segments, so the axes
        // expected below can only come from this stored position.
        implant->setPositionOnCurve(c.position);
        // Built directly instead of through create(), so that the case states the curve and the
        // jaw itself.
        ClinicalManipulator manipulator(implant, curve, c.upper);
        const Matrix frame = manipulator.calculateOnCurveTransform(c.position);
        EXPECT_TRUE(near(frame * Point(0, 0, 0), c.origin, 1e-9)) << c.what;
        EXPECT_TRUE(near(frame * Vector(1, 0, 0), c.along, 1e-9)) << c.what;
        EXPECT_TRUE(near(frame * Vector(0, 1, 0), c.buccal, 1e-9)) << c.what;
        EXPECT_TRUE(near(frame * Vector(0, 0, 1), c.occlusal, 1e-9)) << c.what;
        // Left-handed in the lower jaw, right-handed in the upper one.
        EXPECT_TRUE(near(vek::Cross(c.along, c.buccal), c.upper ? c.occlusal : -c.occlusal)) << c.what;

        // The manipulator's axes must agree with the columns of the frame at the stored position,
        // each negative axis being the exact opposite of its partner.
        EXPECT_TRUE(near(manipulator.getAxis(M::AxisMesioDistalPositive), c.along, 1e-9)) << c.what;
        EXPECT_TRUE(near(manipulator.getAxis(M::AxisMesioDistalNegative), -c.along, 1e-9)) << c.what;
        EXPECT_TRUE(near(manipulator.getAxis(M::AxisBuccal), c.buccal, 1e-9)) << c.what;
        EXPECT_TRUE(near(manipulator.getAxis(M::AxisLingual), -c.buccal, 1e-9)) << c.what;
        EXPECT_TRUE(near(manipulator.getAxis(M::AxisOcclusal), c.occlusal, 1e-9)) << c.what;
        EXPECT_TRUE(near(manipulator.getAxis(M::AxisApical), -c.occlusal, 1e-9)) << c.what;
        document().getIndex().clear();
    }
}

TEST_F(ClinicalManipulatorTest, ImplantAxesComeFromTheScrewTransform)
{
    // Turning about two axes leaves none of the screw's own axes on a world axis, so a swapped
    // axis or a lost sign cannot pass unnoticed.
    const Matrix tilt = Matrix::Rotate(Vector(0, 1, 0), 0.3) * Matrix::Rotate(Vector(1, 0, 0), -0.2);
    makeStraight(tilt);
    const Matrix transform = screw->getTransform();
    const Vector z = vek::GetNormalized(transform * Vector(0, 0, 1));
    const Vector x = vek::GetNormalized(transform * Vector(1, 0, 0));
    const Vector y = vek::GetNormalized(transform * Vector(0, 1, 0));
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantApicalImplantZPositive), z));
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantPlatformImplantZNegative), -z));
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantXPositive), x));
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantXNegative), -x));
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantYPositive), y));
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantYNegative), -y));
    // The apex lies along +z of the screw, 10 mm from the platform.
    EXPECT_TRUE(near(manipulator->getOrigin(M::Apical), manipulator->getOrigin(M::Platform) + 10.0 * z));
}

TEST_F(ClinicalManipulatorTest, ImplantMesioDistalAndBuccalAxesTakeBothBranches)
{
    // On the straight curve M = +x and B = -y; the tables give Z, the direction towards the platform.
    const auto perpendicularPart = [](const Vector& v, const Vector& z) {
        return vek::GetNormalized(v - vek::Dot(v, z) * z);
    };
    struct Case
    {
        const char* what;
        Vector platformward;
    };
    // The upright case has both dot products at 0, a tie, and takes the cross product for both
    // axes. Leaning buccally, |m·z| is about 0.3 and |b·z| about 0.6, so the mesio-distal axis is
    // projected and the buccal one is a cross product; leaning mesially swaps the two.
    const Case cases[] = {
        {"upright", Vector(0, 0, 1)},
        {"leaning buccally more than mesially", vek::GetNormalized(Vector(0.3, -0.6, 0.74))},
        {"leaning mesially more than buccally", vek::GetNormalized(Vector(0.6, -0.3, 0.74))},
    };
    for (const Case& c : cases) {
        curve = addStraightCurve();
        // A screw whose local -z is the given direction.
        const Vector z = c.platformward;
        // Completes -z to a right-handed orthonormal frame. The helper direction (0, 1, 0) works
        // because none of the cases points along y, where the cross product would vanish.
        const Vector x = vek::GetNormalized(vek::Cross(Vector(0, 1, 0), -z));
        const Vector y = vek::Cross(-z, x);
        screw = addImplant(Matrix(Point(10, -2, 5), x, y, -z));
        manipulator = ClinicalManipulator::create(screw);
        ASSERT_TRUE(manipulator);
        // Confirms that the constructed screw really points the chosen way; the expectations below
        // are computed from z and mean nothing otherwise.
        ASSERT_TRUE(near(manipulator->getAxis(M::AxisImplantPlatformImplantZNegative), z));
        const Vector m(1, 0, 0);
        const Vector b(0, -1, 0);

        // Upright, z is (0, 0, 1) and b is (0, -1, 0), so the cross product z x b gives (1, 0, 0),
        // the direction of the curve.
        const Vector expected7 = std::abs(vek::Dot(b, z)) <= std::abs(vek::Dot(m, z))
                                     ? vek::GetNormalized(vek::Cross(z, b))
                                     : perpendicularPart(m, z);
        const Vector expected9 = std::abs(vek::Dot(m, z)) <= std::abs(vek::Dot(b, z))
                                     ? vek::GetNormalized(vek::Cross(z, m))
                                     : perpendicularPart(b, z);
        EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantMesioDistalPositive), expected7)) << c.what;
        EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantMesioDistalNegative), -expected7)) << c.what;
        EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantBuccal), expected9)) << c.what;
        EXPECT_TRUE(near(manipulator->getAxis(M::AxisImplantLingual), -expected9)) << c.what;
        document().getIndex().clear();
    }
}

TEST_F(ClinicalManipulatorTest, OriginsArePlatformApexAndTheirMiddle)
{
    makeStraight();
    // The screw's own origin is its platform. With the platform at z = 5 and the apex at z = -5,
    // the middle comes out at z = 0.
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -2, 5)));
    EXPECT_TRUE(near(manipulator->getScrewOrigin(), Point(10, -2, 5)));
    EXPECT_TRUE(near(manipulator->getOrigin(M::Apical), Point(10, -2, -5)));
    EXPECT_TRUE(near(manipulator->getOrigin(M::Middle), Point(10, -2, 0)));
}

TEST_F(ClinicalManipulatorTest, BrokenPreconditionsAreFatal)
{
    makeStraight();
    // A death test runs its statement in a child process, so the abort leaves this test's
    // manipulator usable for the checks that follow. The text is a pattern matched against the
    // error output.
    EXPECT_DEATH(manipulator->getAxis(M::AxisView), "ClinicalManipulator Aquiring unknown axis type: 0");
    EXPECT_DEATH(manipulator->getAxis(static_cast<M::AxisType>(17)),
                 "ClinicalManipulator Aquiring unknown axis type: 17");
    EXPECT_DEATH(manipulator->getOrigin(static_cast<M::OriginType>(3)),
                 "ClinicalManipulator Aquiring unknown origin type: 3");
    // Translation supports 1 to 6 (the curve's axes) and 11 and 12 (along the implant). The list
    // takes the view axis, the four implant axes relative to the curve, both ends of the run 13 to
    // 16 and the first value past the table.
    for (const int axis : {0, 7, 8, 9, 10, 13, 16, 17}) {
        EXPECT_DEATH(manipulator->translate(static_cast<M::AxisType>(axis), 1.0),
                     "ClinicalManipulator Trying to translate along unsupported/unknown axis type: " +
                         std::to_string(axis))
            << axis;
    }
    EXPECT_DEATH(manipulator->stopTransforming(),
                 "ClinicalManipulator stopTransforming was called without preceding startTransforming");

    // The curve deleted while the manipulator lives.
    document().getIndex().remove(curve);
    // The test's own pointer would keep the curve alive after its removal from the index. Once it
    // is gone the curve is destroyed, which shows that the manipulator does not own it.
    curve.reset();
    EXPECT_DEATH(manipulator->getAxis(M::AxisBuccal), "Memory: expected object was deleted!");
}

TEST_F(ClinicalManipulatorTest, CreateTakesTheFirstVisibleCurveAndTheJawOfThePlanning)
{
    const auto implant = addImplant(placement(Point(10, -2, 5)));
    EXPECT_FALSE(ClinicalManipulator::create(implant)) << "no curve";
    const auto hidden = addCurve({Point(0, 0, 0), Point(60, 0, 0)}, false);
    EXPECT_FALSE(ClinicalManipulator::create(implant)) << "no visible curve";
    // A negative position means that none has been computed yet; a create() that fails must not
    // write one.
    EXPECT_LT(implant->getPositionOnCurve(), 0.0);

    // Parallel to the hidden curve but at y = 10, so the frame's origin tells the two apart: (10,
    // 10, 0) here, (10, 0, 0) on the hidden one.
    addCurve({Point(0, 10, 0), Point(60, 10, 0)});
    auto manipulator = ClinicalManipulator::create(implant);
    ASSERT_TRUE(manipulator);
    EXPECT_DOUBLE_EQ(implant->getPositionOnCurve(), 10.0) << "computed on construction";
    EXPECT_TRUE(near(manipulator->calculateOnCurveTransform(10.0) * Point(0, 0, 0), Point(10, 10, 0)))
        << "the visible curve";
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisOcclusal), Vector(0, 0, 1)));

    // Set before a fresh create(): this covers the jaw as read at creation, not a change under a
    // living manipulator.
    setJaw(vantorel::JawType::Maxilla);
    manipulator = ClinicalManipulator::create(implant);
    EXPECT_TRUE(near(manipulator->getAxis(M::AxisOcclusal), Vector(0, 0, -1))) << "the upper jaw";
    (void)hidden;
}

TEST_F(ClinicalManipulatorTest, AStoredCurvePositionIsKept)
{
    curve = addStraightCurve();
    screw = addImplant(placement(Point(10, -2, 5)));
    // The curve point nearest the platform is at 10, so a recomputation on construction would show
    // up as 10 instead of 12.5.
    screw->setPositionOnCurve(12.5);
    manipulator = ClinicalManipulator::create(screw);
    EXPECT_EQ(screw->getPositionOnCurve(), 12.5);
}

TEST_F(ClinicalManipulatorTest, RotationTurnsTheScrewAndMovesItsCurvePositionWithThePlatform)
{
    makeStraight();
    const Matrix before = screw->getTransform();
    // Taken once, before any turn, so that both rotations use the same fixed centre (10, -2, 0).
    const Point middle = manipulator->getOrigin(M::Middle);
    // A quarter turn about the occlusal axis through the middle leaves the platform where it is; one about the
    // lingual axis swings it 5 mm mesially and 5 mm down.
    manipulator->rotate(middle, Vector(0, 0, 1), 90.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -2, 5))) << "the axis runs through it";
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 10.0);
    // The platform is 5 mm above the centre; a quarter turn about +y carries the offset (0, 0, 5)
    // to (5, 0, 0), hence (15, -2, 0) and curve position 15.
    manipulator->rotate(middle, Vector(0, 1, 0), 90.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(15, -2, 0), 1e-9));
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 15.0);
    const Vector toMiddle = middle - Point(0, 0, 0);
    // Rotates about an axis through the middle: move the middle to the origin, turn, move back.
    // rotate() takes degrees, while Matrix::Rotate takes radians, hence kPi / 2 for 90.
    const auto turn = [&toMiddle](const Vector& axis) {
        return Matrix::Translate(toMiddle) * Matrix::Rotate(axis, kPi / 2) * Matrix::Translate(-toMiddle);
    };
    // The later turn stands on the left because both are made about world axes; in the other order
    // the product would be a different pose.
    EXPECT_TRUE(near(screw->getTransform(), turn(Vector(0, 1, 0)) * turn(Vector(0, 0, 1)) * before, 1e-9));
    // No gesture was started, yet the moves still set the type.
    EXPECT_EQ(manipulator->getTransformingType(), M::Rotate);
}

TEST_F(ClinicalManipulatorTest, AlongTheArcIsATurnAboutItsCentre)
{
    curve = addArcCurve();
    const double chord = 2 * kArcRadius * std::sin(0.5 * kPi / 180.0);
    // A tilted implant 2 mm outside the middle of the arc's segment from 40 to 41 degrees.
    const double at = 40.5 * kPi / 180;
    const Point platform((kArcRadius + 2) * std::cos(at), (kArcRadius + 2) * std::sin(at), 4);
    screw = addImplant(placement(platform, Matrix::Rotate(vek::GetNormalized(Vector(1, 1, 0)), 0.2)));
    manipulator = ClinicalManipulator::create(screw);
    // The platform's 2 mm offset is along the segment's normal, so its nearest curve point is the
    // segment's middle, 40.5 chords from the start.
    ASSERT_NEAR(screw->getPositionOnCurve(), 40.5 * chord, 1e-9);
    const Matrix before = screw->getTransform();

    // A whole number of segments takes the screw from the middle of one segment to the middle of
    // another. Their normals differ by exactly 25 degrees, so the expected rotation holds to
    // rounding and is no approximation.
    const double distance = 25 * chord;
    manipulator->translate(M::AxisMesioDistalPositive, distance);
    // The polyline's vertices lie on the circle, one degree apart.
    EXPECT_TRUE(near(screw->getTransform(), Matrix::Rotate(Vector(0, 0, 1), 25 * kPi / 180) * before, 1e-9));
    EXPECT_NEAR(screw->getPositionOnCurve(), 65.5 * chord, 1e-9);
    // The polyline is slightly shorter than the circle: the distance over the radius is about
    // 0.436327, against 0.436332 radians for 25 degrees.
    EXPECT_NEAR(25 * kPi / 180, distance / kArcRadius, 1e-4) << "d / 25 radians";

    manipulator->translate(M::AxisMesioDistalNegative, distance);
    EXPECT_TRUE(near(screw->getTransform(), before, 1e-9));
    EXPECT_EQ(manipulator->getTransformingType(), M::Translate);
}

TEST_F(ClinicalManipulatorTest, AlongTheCurvePastEitherEndStopsAtThatEnd)
{
    makeStraight();
    // From 10 the target would be 110, past the 60 mm curve, so the step is cut to 50 mm. The
    // offset from the curve, 2 mm buccal and 5 mm occlusal, is kept.
    manipulator->translateAlongCurve(100.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(60, -2, 5)));
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 60.0);
    // Starts at the far end, so -200 aims at -140 and stops at 0.
    manipulator->translateAlongCurve(-200.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(0, -2, 5)));
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 0.0);
}

TEST_F(ClinicalManipulatorTest, AcrossTheCurveKeepsTheCurvePositionAlongTheImplantRecomputesIt)
{
    curve = addStraightCurve();
    // Leaning mesially, with a stored position half a millimetre off the computed one.
    screw = addImplant(placement(Point(10, -2, 5), Matrix::Rotate(Vector(0, 1, 0), kPi / 4)));
    // The deliberate mismatch separates the two behaviours: a kept position reads 10.5, a
    // recomputed one starts from the platform's real 10.
    screw->setPositionOnCurve(10.5);
    manipulator = ClinicalManipulator::create(screw);

    // A step across the curve leaves the curve point where it is, so even the mismatched 10.5 must
    // survive, compared exactly.
    manipulator->translate(M::AxisBuccal, 1.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -3, 5)));
    EXPECT_EQ(screw->getPositionOnCurve(), 10.5);
    manipulator->translate(M::AxisOcclusal, 2.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -3, 7)));
    EXPECT_EQ(screw->getPositionOnCurve(), 10.5);

    // Read before the move, since the expected platform and position are both derived from it.
    const Vector apical = manipulator->getAxis(M::AxisImplantApicalImplantZPositive);
    manipulator->translate(M::AxisImplantApicalImplantZPositive, std::sqrt(2.0));
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -3, 7) + std::sqrt(2.0) * apical));
    // Based on 10.0 and not on 10.5: the position is found again from the moved platform instead
    // of shifting the stored value.
    EXPECT_NEAR(screw->getPositionOnCurve(), 10.0 + apical[0] * std::sqrt(2.0), 1e-9);
    manipulator->translate(M::AxisImplantPlatformImplantZNegative, std::sqrt(2.0));
    EXPECT_NEAR(screw->getPositionOnCurve(), 10.0, 1e-9);
}

TEST_F(ClinicalManipulatorTest, RefusedChangesLeaveTheScrewAsItWas)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::function<void(ClinicalManipulator&)> move;
    };
    // Each case breaks one condition. 99 mm buccally puts the platform at y = -101, too far from
    // the curve; -11 along x puts it at x = -1 although the given position 0 is valid; the others
    // pass a bad position or a matrix that is not finite. Unlike translateAlongCurve(),
    // transform() refuses a position past the end instead of stopping there.
    const Case cases[] = {
        {"more than 100 mm from the curve", [](ClinicalManipulator& m) { m.translate(M::AxisBuccal, 99.0); }},
        {"before the start of the curve",
         [](ClinicalManipulator& m) { m.transform(Matrix::Translate(-11, 0, 0), 0.0); }},
        {"a negative position", [](ClinicalManipulator& m) { m.transform(Matrix::Translate(1, 0, 0), -0.5); }},
        {"beyond the end of the curve", [](ClinicalManipulator& m) { m.transform(Matrix::Translate(1, 0, 0), 60.5); }},
        {"a position that is not a number",
         [nan](ClinicalManipulator& m) { m.transform(Matrix::Translate(1, 0, 0), nan); }},
        {"a change that is not a number",
         [nan](ClinicalManipulator& m) { m.transform(Matrix::Translate(nan, 0, 0), 10.0); }},
    };
    for (const Case& c : cases) {
        makeStraight();
        const Matrix before = screw->getTransform();
        const double position = screw->getPositionOnCurve();
        // The gesture is open during the refused move, so closing it also shows that a refusal
        // leaves nothing to undo.
        manipulator->startTransforming();
        c.move(*manipulator);
        EXPECT_EQ(screw->getTransform(), before) << c.what;
        EXPECT_EQ(screw->getPositionOnCurve(), position) << c.what;
        EXPECT_FALSE(manipulator->isTransformed()) << c.what;
        manipulator->stopTransforming();
        EXPECT_EQ(undoStack().count(), 0) << c.what;
        document().getIndex().clear();
    }
    makeStraight();
    // The counterpart to the refusal at 99 mm: y becomes -99 and, with the 5 mm height, the
    // platform is about 99.1 mm from the curve, inside the limit.
    manipulator->translate(M::AxisBuccal, 97.0);
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -99, 5))) << "just under 100 mm moves";
}

TEST_F(ClinicalManipulatorTest, DegenerateAxesWriteNoNumberThatIsNotFinite)
{
    // A curve that climbs straight up along its up direction has no normal there; a screw whose transform
    // squashes its axis has no axis.
    {
        // The segments are 10 mm each and the screw starts at position 5, so a step of 10 aims at
        // 15, halfway up the vertical one. There the curve's direction is parallel to up and their
        // cross product is zero.
        curve = addCurve({Point(0, 0, 0), Point(10, 0, 0), Point(10, 0, 10), Point(20, 0, 10)});
        screw = addImplant(placement(Point(5, -2, 0)));
        manipulator = ClinicalManipulator::create(screw);
        const Matrix before = screw->getTransform();
        manipulator->translateAlongCurve(10.0);
        EXPECT_EQ(screw->getTransform(), before) << "into the vertical segment";
        EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 5.0);
        document().getIndex().clear();
    }
    {
        curve = addStraightCurve();
        // The third column is zero, so the screw's own z axis has no direction to normalise.
        screw = addImplant(Matrix(Point(10, -2, 5), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 0)));
        manipulator = ClinicalManipulator::create(screw);
        const Matrix before = screw->getTransform();
        manipulator->translate(M::AxisImplantApicalImplantZPositive, 1.0);
        EXPECT_EQ(screw->getTransform(), before) << "along a squashed axis";
        EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 10.0);
    }
}

TEST_F(ClinicalManipulatorTest, GesturesThatChangeNothingPushNothing)
{
    makeStraight();
    manipulator->startTransforming();
    manipulator->rotate(manipulator->getOrigin(M::Platform), Vector(1, 0, 0), 0.0);
    EXPECT_FALSE(manipulator->isTransformed()) << "a rotation of 0 degrees";
    manipulator->stopTransforming();

    manipulator->startTransforming();
    manipulator->translate(M::AxisBuccal, 1.0);
    EXPECT_TRUE(manipulator->isTransformed());
    // Being transformed is judged by comparing with the pose at the start of the gesture, not by
    // remembering that a move was made, so 1 mm out and 1 mm back counts as nothing.
    manipulator->translate(M::AxisLingual, 1.0);
    EXPECT_FALSE(manipulator->isTransformed()) << "back at the start";
    manipulator->stopTransforming();
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(manipulator->getTransformingType(), M::None);
    EXPECT_FALSE(manipulator->isTransformed()) << "not transforming";
}

// The rounding of a step that moves nothing is no move: neither written nor counted, recorded, asked about or left
// behind. On the arc the on-curve frames are irrational, so a step of 0 along it is B * A^-1 with B = A, which is not
// the identity bit for bit; and a step of 0 turns the negative zeros of a transform positive.
TEST_F(ClinicalManipulatorTest, StepsThatMoveNothingLeaveTheScrewAndTheHistoryAlone)
{
    using Step = std::function<void(ClinicalManipulator&)>;
    // These helpers turn a row of the table into a step that is run later, on the manipulator made
    // for that row. The origin and axis of a turn are therefore read from that row's screw.
    const auto along = [](M::AxisType axis, double distance) -> Step {
        return [axis, distance](ClinicalManipulator& m) { m.translate(axis, distance); };
    };
    const auto turn = [](M::OriginType origin, M::AxisType axis, double degrees) -> Step {
        return [origin, axis, degrees](ClinicalManipulator& m) {
            m.rotate(m.getOrigin(origin), m.getAxis(axis), degrees);
        };
    };
    struct Case
    {
        const char* what;
        // Where the implant stands on the arc, 2 mm outside it; a whole number is a vertex, where
        // two segments meet. Rows with negative zeros use the straight curve and ignore it.
        double degreesOnTheArc;
        Step steps;
        // The steps go somewhere and come back: the screw changes on the way.
        bool movesOnTheWay;
        // In place of the tilted implant on the arc, an upright one on the straight curve whose transform holds
        // negative zeros, which any product turns positive.
        bool negativeZeros = false;
    };
    // The tolerance is 1e-6 mm, so 5e-7 buccally is half of it. A turn of 5e-6 degrees is about
    // 8.7e-8 radians, which moves an apex 10 mm away by at most 8.7e-7 mm, still below it.
    const Case cases[] = {
        {"along the curve by 0, early on the arc", 10.5, along(M::AxisMesioDistalPositive, 0.0), false},
        {"along the curve by 0, in the middle of the arc", 77.3, along(M::AxisMesioDistalPositive, 0.0), false},
        {"along the curve by 0, late on the arc", 133.7, along(M::AxisMesioDistalNegative, 0.0), false},
        {"along the curve by 0 at a vertex of the arc", 40.0, along(M::AxisMesioDistalPositive, 0.0), false},
        {"buccally by 0", 40.5, along(M::AxisBuccal, 0.0), false},
        {"lingually by 0", 40.5, along(M::AxisLingual, 0.0), false},
        {"occlusally by 0", 40.5, along(M::AxisOcclusal, 0.0), false},
        {"apically by 0", 40.5, along(M::AxisApical, 0.0), false},
        {"towards the platform by 0", 40.5, along(M::AxisImplantPlatformImplantZNegative, 0.0), false},
        {"towards the apex by -0", 40.5, along(M::AxisImplantApicalImplantZPositive, -0.0), false},
        {"a turn by 0 about the buccal axis", 40.5, turn(M::Platform, M::AxisBuccal, 0.0), false},
        {"a turn by -0 about the implant axis", 40.5, turn(M::Middle, M::AxisImplantApicalImplantZPositive, -0.0),
         false},
        {"buccally by half the tolerance", 40.5, along(M::AxisBuccal, 5e-7), false},
        {"a turn whose apex moves less than the tolerance", 40.5, turn(M::Platform, M::AxisMesioDistalPositive, 5e-6),
         false},
        {"buccally by 0, negative zeros", 0, along(M::AxisBuccal, 0.0), false, true},
        {"along the curve by 0, negative zeros", 0, along(M::AxisMesioDistalPositive, 0.0), false, true},
        {"a turn by 0 about the occlusal axis, negative zeros", 0, turn(M::Platform, M::AxisOcclusal, 0.0), false,
         true},
        {"there and back along the curve", 40.5,
         [](ClinicalManipulator& m) {
             m.translate(M::AxisMesioDistalPositive, 1.3);
             m.translate(M::AxisMesioDistalNegative, 1.3);
         },
         true},
        {"a turn there and back about the middle", 40.5,
         [](ClinicalManipulator& m) {
             const Point middle = m.getOrigin(M::Middle);
             const Vector axis = m.getAxis(M::AxisBuccal);
             m.rotate(middle, axis, 7.0);
             m.rotate(middle, axis, -7.0);
         },
         true},
    };
    // Counts the rows in which a frame times its inverse is not exactly the identity. Without such
    // rows the steps of 0 would pass trivially, so the test fails at the end if there are none.
    int noisyFrames = 0;
    // Runs the whole table again with a guide on the screw, where a real change would ask the user
    // and cost the guide; a step that moves nothing must do neither.
    for (const bool guided : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (guided ? ", held by a guide" : ""));
            undoStack().clear();
            const double at = c.degreesOnTheArc * kPi / 180;
            curve = c.negativeZeros ? addStraightCurve() : addArcCurve();
            // The negative zeros are written out in the matrix itself, because composing it from
            // rotations could already turn them positive.
            screw = addImplant(
                c.negativeZeros ? Matrix(Point(10, -2, 5), Vector(1, -0.0, 0), Vector(-0.0, -1, 0), Vector(0, 0, -1))
                                : placement(Point((kArcRadius + 2) * std::cos(at), (kArcRadius + 2) * std::sin(at), 4),
                                            Matrix::Rotate(vek::GetNormalized(Vector(1, 1, 0)), 0.2)));
            manipulator = ClinicalManipulator::create(screw);
            ASSERT_TRUE(manipulator);
            const auto guide = guided ? addGuide(screw) : nullptr;
            const double position = screw->getPositionOnCurve();
            const Matrix frame = manipulator->calculateOnCurveTransform(position);
            noisyFrames += frame * frame.GetInverse() != Matrix() ? 1 : 0;
            const Matrix before = screw->getTransform();
            QSignalSpy changes(screw.get(), &Model::Dom::Surface::transformChanged);
            // Should a question appear after all, it is answered so that the run does not hang,
            // and it is recorded, which fails the check for dialogs below.
            MessageDialogRecorder recorder(ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));

            manipulator->startTransforming();
            c.steps(*manipulator);
            EXPECT_FALSE(manipulator->isTransformed());
            // Rows that go out and come back do change the screw and may be off by rounding until
            // the gesture ends, so the checks for an untouched screw do not apply to them yet.
            if (!c.movesOnTheWay) {
                EXPECT_EQ(changes.count(), 0);
                // Compares the bytes of all 16 numbers, because == holds 0.0 and -0.0 equal and
                // would miss a rewritten zero.
                EXPECT_EQ(std::memcmp(screw->getTransform().GetAsPtr(), before.GetAsPtr(), 16 * sizeof(double)), 0)
                    << "untouched bit for bit";
                EXPECT_EQ(screw->getPositionOnCurve(), position);
            }
            manipulator->stopTransforming();

            // Holds for the rows that moved as well: closing the gesture has to restore the
            // starting transform itself, not leave one that is merely close to it.
            EXPECT_EQ(std::memcmp(screw->getTransform().GetAsPtr(), before.GetAsPtr(), 16 * sizeof(double)), 0)
                << "exactly where the gesture started";
            EXPECT_EQ(screw->getPositionOnCurve(), position);
            EXPECT_FALSE(manipulator->isTransformed());
            EXPECT_EQ(undoStack().count(), 0);
            EXPECT_TRUE(recorder.dialogs().empty()) << recorder.ids().join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(document().isModified());
            if (guide) {
                EXPECT_TRUE(inDocument(guide));
            }
            document().getIndex().clear();
        }
    }
    EXPECT_GT(noisyFrames, 0) << "no step of 0 along the curve met a frame whose inverse leaves rounding";
}

// The tolerance is far below anything a user can do: a hundredth of a micrometre buccally or a thousandth of a
// degree about the implant's own axis, which moves neither platform nor apex, is a move.
TEST_F(ClinicalManipulatorTest, MovesJustAboveTheToleranceAreMoves)
{
    // The buccal step is ten times the tolerance of 1e-6 mm. The turn leaves platform and apex in
    // place, so the comparison must take in the screw's orientation and not just those two points.
    const std::function<void(ClinicalManipulator&)> moves[] = {
        [](ClinicalManipulator& m) { m.translate(M::AxisBuccal, 1e-5); },
        [](ClinicalManipulator& m) {
            m.rotate(m.getOrigin(M::Middle), m.getAxis(M::AxisImplantApicalImplantZPositive), 1e-3);
        },
    };
    for (const auto& move : moves) {
        makeStraight();
        // Clearing the index at the end of a case does not stand in for clearing the undo stack;
        // the count of 1 below must come from this gesture alone.
        undoStack().clear();
        const Matrix before = screw->getTransform();
        manipulator->startTransforming();
        move(*manipulator);
        EXPECT_NE(screw->getTransform(), before);
        EXPECT_TRUE(manipulator->isTransformed());
        manipulator->stopTransforming();
        EXPECT_EQ(undoStack().count(), 1);
        document().getIndex().clear();
    }
}

TEST_F(ClinicalManipulatorTest, OneGestureIsOneActionNamedAfterItsMoves)
{
    const auto rotation = [](ClinicalManipulator& m) { m.rotate(m.getOrigin(M::Platform), Vector(1, 0, 0), 3.0); };
    const auto translation = [](ClinicalManipulator& m) { m.translate(M::AxisBuccal, 0.5); };
    struct Case
    {
        std::function<void(ClinicalManipulator&)> first, second;
        const char* name;
    };
    // All four orders of two moves. Mixed ones give the same name whichever comes first, as in the
    // transition table.
    const Case cases[] = {
        {rotation, rotation, "rotate \"I1\""},
        {rotation, translation, "transform \"I1\""},
        {translation, rotation, "transform \"I1\""},
        {translation, translation, "translate \"I1\""},
    };
    for (const Case& c : cases) {
        makeStraight();
        undoStack().clear();
        manipulator->startTransforming();
        c.first(*manipulator);
        c.second(*manipulator);
        manipulator->stopTransforming();
        ASSERT_EQ(undoStack().count(), 1) << c.name;
        EXPECT_EQ(undoStack().text(0), QLatin1String(c.name));
        document().getIndex().clear();
    }
    // Closing the last gesture reset the type to None, for which there is no action name. The
    // qualifier picks the fixture's member.
    EXPECT_TRUE(ClinicalManipulatorTest::manipulator->getActionName().isEmpty()) << "no moves";
}

TEST_F(ClinicalManipulatorTest, NestedGesturesPushOnceNamedAfterTheMovesSinceTheInnerStop)
{
    makeStraight();
    manipulator->startTransforming();
    // Gestures nest by count: each start needs its own stop, and only the outermost stop records.
    manipulator->startTransforming();
    manipulator->rotate(manipulator->getOrigin(M::Platform), Vector(1, 0, 0), 3.0);
    // The inner stop resets the type but keeps the pose stored by the outer start. That is why the
    // type is None while the screw still counts as transformed.
    manipulator->stopTransforming();
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(manipulator->getTransformingType(), M::None);
    EXPECT_TRUE(manipulator->isTransformed());
    manipulator->translate(M::AxisOcclusal, 1.0);
    manipulator->stopTransforming();
    ASSERT_EQ(undoStack().count(), 1);
    // The single action also undoes the rotation, but its name knows only the translation made
    // after the type was reset.
    EXPECT_EQ(undoStack().text(0), QStringLiteral("translate \"I1\""));
}

TEST_F(ClinicalManipulatorTest, UndoAndRedoRestoreTransformAndCurvePosition)
{
    makeStraight();
    const Matrix before = screw->getTransform();
    QSignalSpy changes(screw.get(), &Model::Dom::Surface::transformChanged);
    manipulator->startTransforming();
    // Takes the position from 10 to 14. The turn by 10 degrees about the middle then moves the
    // platform by 5 sin(10°), about 0.87 mm, so the position differs after each move and undo has
    // to restore it too.
    manipulator->translate(M::AxisMesioDistalPositive, 4.0);
    manipulator->rotate(manipulator->getOrigin(M::Middle), Vector(0, 1, 0), 10.0);
    const Matrix after = screw->getTransform();
    const double position = screw->getPositionOnCurve();
    // One signal for each move, which makes 2 the baseline for the check after the push. Qt's undo
    // stack calls redo() as it takes a command, so that first call must not write the transform
    // again.
    ASSERT_EQ(changes.count(), 2);
    manipulator->stopTransforming();
    EXPECT_EQ(changes.count(), 2) << "pushing does not apply the change again";
    EXPECT_EQ(screw->getTransform(), after);
    ASSERT_EQ(undoStack().count(), 1);

    undoStack().undo();
    // Exact equality: undo has to put back the stored matrix, since applying an inverse would
    // leave rounding.
    EXPECT_EQ(screw->getTransform(), before);
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 10.0);
    undoStack().redo();
    EXPECT_EQ(screw->getTransform(), after);
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), position);
}

// A gesture that ends only once a save has locked the document is not recorded (the save would count it saved
// without writing it): the screw goes back to where the gesture started, and a guide that holds it stays.
TEST_F(ClinicalManipulatorTest, AGestureEndedWhileASaveLocksTheDocumentPutsTheScrewBack)
{
    makeStraight();
    const auto guide = addGuide(screw);
    const Matrix before = screw->getTransform();
    // Consents to any question, so that the screw's return can only be due to the lock and not to
    // a refusal by the user.
    ModalDialogDriver driver(ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
    manipulator->startTransforming();
    manipulator->translate(M::AxisBuccal, 1.0);
    ASSERT_NE(screw->getTransform(), before);
    // The order matters: the move is made while editing is still allowed, and the lock comes
    // before the gesture is closed.
    document().setSaving();
    manipulator->stopTransforming();
    EXPECT_EQ(screw->getTransform(), before) << "put back";
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 10.0);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(inDocument(guide));
    // Ends the save begun above before the fixture is taken down.
    document().setSaved(true);
}

TEST_F(ClinicalManipulatorTest, AScrewHeldByAGuideMovesOnlyWithTheUsersConsent)
{
    makeStraight();
    const auto guide = addGuide(screw);
    const Matrix before = screw->getTransform();
    {
        // The driver lives only for this block, so its count covers this gesture alone and its
        // answer cannot reach the next one.
        ModalDialogDriver driver(ModalDialogDriver::clickButton(QStringLiteral("Cancel")));
        manipulator->startTransforming();
        manipulator->translate(M::AxisBuccal, 1.0);
        manipulator->stopTransforming();
        // One question for the whole gesture, whatever the number of calls in it.
        EXPECT_EQ(driver.shownCount(), 1);
    }
    EXPECT_EQ(screw->getTransform(), before) << "put back";
    EXPECT_DOUBLE_EQ(screw->getPositionOnCurve(), 10.0);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(inDocument(guide));

    {
        ModalDialogDriver driver(ModalDialogDriver::clickButton(QStringLiteral("Continue editing")));
        manipulator->startTransforming();
        manipulator->translate(M::AxisBuccal, 1.0);
        manipulator->stopTransforming();
        EXPECT_EQ(driver.shownCount(), 1);
    }
    EXPECT_TRUE(near(manipulator->getOrigin(M::Platform), Point(10, -3, 5)));
    // Moving the screw and removing the guide form a single action, so the one undo below has to
    // bring back both; as two actions, it could leave a guide that no longer fits the screw.
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_FALSE(inDocument(guide)) << "the guide goes in the same step";
    undoStack().undo();
    EXPECT_TRUE(inDocument(guide));
    EXPECT_EQ(screw->getTransform(), before);
}

} // namespace
} // namespace ImplantHandlesTest

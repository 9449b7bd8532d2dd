/*
 * Exercises the Euler and quaternion cameras through zoom, pan, rotation, centre and screen-space
 * shift, checking both the resulting numbers and the events raised. Rules common to both cameras
 * are typed tests that run once per camera class, while pan units and rotation handling differ and
 * have tests of their own. An EventLog listens to the camera, and emptying it between steps ties
 * each expected event to one call. Several cases depend on order, because a camera caches its view
 * transform and announces a shift change only while that cache is valid.
 */
#include "vek/view3d/EulerCamera.h"
#include "vek/view3d/QuaternionCamera.h"

#include "testsupport/MessageOf.h"
#include "vek/view3d/internal/ControllerMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vek;
using namespace vek::view3d;
using TestSupport::MessageOf;

using vek::view3d::Internal::c_pi;

// Records the camera's events in order: "view" and "zoom".
class EventLog
{
public:
    explicit EventLog(ICamera& io_camera) : m_listener(this)
    {
        m_listener.StartListening(io_camera.ViewTransformChangedEvent(), &EventLog::OnView);
        m_listener.StartListening(io_camera.LinearZoomChangedEvent(), &EventLog::OnZoom);
    }
    // Swapping with a fresh vector empties the log, so a call returns just the events raised since
    // the previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

private:
    void OnView(ICamera const&) { m_events.push_back("view"); }
    void OnZoom(ICamera const&) { m_events.push_back("zoom"); }

    std::vector<std::string> m_events;
    // Declared after m_events, so it is built later and destroyed first: no callback can reach the
    // vector before it exists or after it is gone.
    EventListener<EventLog> m_listener;
};

using Events = std::vector<std::string>;

// Applies the view transform first, then the projection. The projection is a separate argument so
// that a test can look through one the camera has not been given yet, such as the projection
// belonging to the next zoom step.
Point<float, 3> Project(ICamera const& i_camera, Matrix<float> const& i_projection, Point<float, 3> const& i_point)
{
    return i_projection * (i_camera.GetViewTransform() * i_point);
}

// Both cameras run the shared zoom, shift and projection rules; the test bodies take either.
template <class Camera> class CameraTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test body starts from a camera with
    // default settings.
    std::shared_ptr<Camera> mp_camera = std::make_shared<Camera>();
};

using CameraTypes = ::testing::Types<EulerCamera, QuaternionCamera>;
// Each TYPED_TEST below is compiled and run once per listed type. The fixture is a dependent base
// there, which is why the bodies must write this->mp_camera.
TYPED_TEST_SUITE(CameraTest, CameraTypes);

TEST(CameraZoomScales, ExponentialAndLinearConvertBothWays)
{
    struct Case
    {
        float exponential;
        float linear;
    };
    // The linear zoom is 2 to the power of (exponential - 1): 5 gives 2^4 = 16 and 0 gives 2^-1 =
    // 0.5. The two scales agree at 1 and 2. The way back takes a logarithm, hence the tolerance in
    // that direction only.
    for (Case const item : {Case{1.0f, 1.0f}, Case{2.0f, 2.0f}, Case{5.0f, 16.0f}, Case{0.0f, 0.5f}}) {
        EXPECT_EQ(item.linear, ICamera::ZoomExponentialToLinear(item.exponential)) << item.exponential;
        EXPECT_NEAR(item.exponential, ICamera::ZoomLinearToExponential(item.linear), 1e-5f) << item.linear;
        EXPECT_EQ(item.linear, QuaternionCamera::ZoomExponentialToLinear(item.exponential));
    }
}

TYPED_TEST(CameraTest, LinearAndExponentialZoomAreClampedAndAlwaysAnnounced)
{
    EventLog log(*this->mp_camera);
    struct Case
    {
        float requested;
        float linear;
    };
    // Order matters: 100 is cut to 16, so the following request for 16 sets the value already held
    // and shows that the zoom event is still raised.
    for (Case const item : {Case{0.5f, 1.0f}, Case{100.0f, 16.0f}, Case{16.0f, 16.0f}, Case{3.0f, 3.0f}}) {
        this->mp_camera->SetLinearZoom(item.requested);
        EXPECT_EQ(item.linear, this->mp_camera->GetLinearZoom()) << item.requested;
        EXPECT_EQ(Events{"zoom"}, log.Take()) << "also an unchanged value is announced: " << item.requested;
    }
    // Exponential 7 would be linear 2^6 = 64. It is cut to 16, which reads back as exponential 5.
    this->mp_camera->SetExponentialZoom(7.0f);
    EXPECT_NEAR(5.0f, this->mp_camera->GetExponentialZoom(), 1e-5f);
    EXPECT_EQ(16.0f, this->mp_camera->GetLinearZoom());
    EXPECT_EQ(Events{"zoom"}, log.Take());
}

TYPED_TEST(CameraTest, ZoomKeepsTheAnchorInPlace)
{
    Matrix<float> const projection = Matrix<float>::Scale(0.1f, 0.2f, -0.01f);
    this->mp_camera->SetProjectionTransform(projection);
    EventLog log(*this->mp_camera);

    // A zero step leaves the scale as it was, so even an off-centre anchor calls for no pan. Both
    // events are raised all the same, the view event first.
    this->mp_camera->Zoom(0.0f, 0.3f, -0.4f);
    EXPECT_EQ((Events{"view", "zoom"}), log.Take());
    EXPECT_EQ(1.0f, this->mp_camera->GetLinearZoom());
    EXPECT_EQ(0.0f, this->mp_camera->GetPanX());
    EXPECT_EQ(0.0f, this->mp_camera->GetPanY());

    // One exponential step doubles the linear zoom. An anchor at the NDC origin stays put under
    // scaling, so the pan remains exactly zero.
    this->mp_camera->Zoom(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(2.0f, this->mp_camera->GetLinearZoom());
    EXPECT_EQ(0.0f, this->mp_camera->GetPanX());
    EXPECT_EQ(0.0f, this->mp_camera->GetPanY());
    EXPECT_EQ((Events{"view", "zoom"}), log.Take());

    // Off centre, the world point under the anchor stays under it once the projection of the new zoom is in.
    Point<float, 3> const before = Project(*this->mp_camera, Matrix<float>::Scale(2.0f, 2.0f, 1.0f) * projection,
                                           Point<float, 3>(3.0f, 2.0f, 0.0f));
    // The camera does not scale its view transform by the zoom; the caller puts the zoom into the
    // projection. The camera must hold the projection for zoom 2 before zooming on, because Zoom
    // uses it to turn the NDC anchor into a view-space pan. The result is then viewed with the
    // projection for zoom 4.
    this->mp_camera->SetProjectionTransform(Matrix<float>::Scale(2.0f, 2.0f, 1.0f) * projection);
    this->mp_camera->Zoom(1.0f, before[0], before[1]);
    Point<float, 3> const after = Project(*this->mp_camera, Matrix<float>::Scale(4.0f, 4.0f, 1.0f) * projection,
                                          Point<float, 3>(3.0f, 2.0f, 0.0f));
    EXPECT_NEAR(before[0], after[0], 1e-5f);
    EXPECT_NEAR(before[1], after[1], 1e-5f);

    // The step is added on the linear scale and lands far above the limit, so the zoom ends at 16.
    this->mp_camera->ZoomLinear(100.0f, 0.0f, 0.0f);
    EXPECT_NEAR(16.0f, this->mp_camera->GetLinearZoom(), 1e-4f);
}

TYPED_TEST(CameraTest, CentreMovesTheViewWithoutEvents)
{
    EventLog log(*this->mp_camera);
    // The same centre is set twice, to show that neither a change nor a repeat raises an event.
    for (Point<float, 3> const centre : {Point<float, 3>(1.0f, 2.0f, 3.0f), Point<float, 3>(1.0f, 2.0f, 3.0f)}) {
        this->mp_camera->SetCenter(centre);
        EXPECT_EQ(Events{}, log.Take());
        EXPECT_EQ(centre, this->mp_camera->GetCenter());
        Point<float, 3> const origin = this->mp_camera->GetViewTransform() * centre;
        EXPECT_EQ((Point<float, 3>(0.0f, 0.0f, 0.0f)), origin);
    }
}

TYPED_TEST(CameraTest, ScreenSpaceShiftMovesThePictureByNdcUnits)
{
    Matrix<float> const projection = Matrix<float>::Scale(0.25f, 0.5f, -0.1f);
    this->mp_camera->SetProjectionTransform(projection);
    EventLog log(*this->mp_camera);
    Point<float, 3> const point(1.0f, 1.0f, 0.0f);
    Point<float, 3> const before = Project(*this->mp_camera, projection, point);

    // The shift is given in NDC and converted through the inverse projection: 0.5 / 0.25 = 2
    // view-space units along x.
    this->mp_camera->SetScreenSpaceShiftX(0.5f);
    EXPECT_EQ(Events{"view"}, log.Take());
    this->mp_camera->SetScreenSpaceShiftX(0.5f);
    EXPECT_EQ(Events{}, log.Take()) << "the same value raises nothing";
    // Reading the view transform here also refills the camera's cache. Without that, the new
    // projection below would find the cache invalid and raise no view event.
    Point<float, 3> const after = Project(*this->mp_camera, projection, point);
    EXPECT_NEAR(before[0] + 0.5f, after[0], 1e-6f);
    EXPECT_NEAR(before[1], after[1], 1e-6f);

    // A new projection of a shifted camera re-computes the shift: the move stays 0.5 NDC units.
    Matrix<float> const zoomed = Matrix<float>::Scale(2.0f, 2.0f, 1.0f) * projection;
    // With x now scaled by 0.5, the same shift is worth 0.5 / 0.5 = 1 view-space unit, so the
    // cached transform is out of date and the view event is raised.
    this->mp_camera->SetProjectionTransform(zoomed);
    EXPECT_EQ(Events{"view"}, log.Take());
    this->mp_camera->SetScreenSpaceShiftX(0.0f);
    EXPECT_EQ(Events{}, log.Take()) << "the cache was already invalid";
    Point<float, 3> const unshifted = Project(*this->mp_camera, zoomed, point);
    // Project has just rebuilt the cache without a shift, which gives the reference position for
    // the comparison that follows.
    this->mp_camera->SetScreenSpaceShiftX(0.5f);
    EXPECT_NEAR(unshifted[0] + 0.5f, Project(*this->mp_camera, zoomed, point)[0], 1e-6f);
}

TYPED_TEST(CameraTest, NewProjectionWithoutShiftRaisesNothing)
{
    EventLog log(*this->mp_camera);
    // Without a shift the view transform does not depend on the projection, so there is nothing to
    // announce.
    this->mp_camera->SetProjectionTransform(Matrix<float>::Scale(0.5f, 0.5f, 1.0f));
    this->mp_camera->SetProjectionTransform(Matrix<float>::Scale(0.1f, 0.2f, 1.0f));
    EXPECT_EQ(Events{}, log.Take());
}

TYPED_TEST(CameraTest, RefusalsComeBeforeAnyChange)
{
    EventLog log(*this->mp_camera);
    // A lower bound above the upper one makes the range empty. The clamper takes it for both pans
    // and the zoom, so each action below has to fail while clamping.
    Range<float> const empty(1.0f, 0.0f);
    Range<float> const free(-10.0f, 10.0f);
    this->mp_camera->SetClamper(CameraClamper(free, free, free, empty, empty, empty));
    for (auto const& action : std::vector<std::function<void()>>{
             [this] { this->mp_camera->SetLinearZoom(2.0f); }, [this] { this->mp_camera->SetExponentialZoom(2.0f); },
             [this] { this->mp_camera->Zoom(1.0f, 0.0f, 0.0f); }, [this] { this->mp_camera->PanX(1.0f); },
             [this] { this->mp_camera->SetPanY(1.0f); }}) {
        EXPECT_EQ("Cannot clamp a value to an empty range.", MessageOf<std::logic_error>(action));
    }
    EXPECT_EQ(1.0f, this->mp_camera->GetLinearZoom());
    EXPECT_EQ(0.0f, this->mp_camera->GetPanX());
    EXPECT_EQ(0.0f, this->mp_camera->GetPanY());
    EXPECT_EQ(Events{}, log.Take());

    this->mp_camera->SetClamper(CameraClamper());
    // Kept without inverse: the only kind GetInverse refuses.
    Matrix<float> const singular = Matrix<float>::Scale(0.0f, 1.0f, 1.0f);
    // The Euler camera accepts this matrix silently, while the quaternion camera may throw.
    // Catching the error lets one body serve both types, and both then hold the singular
    // projection.
    try {
        this->mp_camera->SetProjectionTransform(singular);
    } catch (std::domain_error const&) {
        // The quaternion camera stores it first and then fails computing its pan scale.
    }
    // Drops whatever the projection change may have raised, so the last check sees events from the
    // refused Zoom alone.
    log.Take();
    // The anchor is off centre, so Zoom needs the inverse projection to find the pan. It fails
    // before the zoom is stored, which leaves the value at 1.
    EXPECT_EQ("attempt to get inverse of non-invertible matrix",
              MessageOf<std::domain_error>([this] { this->mp_camera->Zoom(1.0f, 0.5f, 0.0f); }));
    EXPECT_EQ(1.0f, this->mp_camera->GetLinearZoom());
    EXPECT_EQ(Events{}, log.Take());
}

TEST(EulerCamera, PanNeedsAnInvertibleProjection)
{
    EulerCamera camera;
    // A zero x scale makes the determinant zero. Even PanY fails, although its own axis has a
    // scale of 1, because the whole matrix has to be inverted.
    camera.SetProjectionTransform(Matrix<float>::Scale(0.0f, 1.0f, 1.0f));
    EventLog log(camera);
    for (auto const& action :
         std::vector<std::function<void()>>{[&camera] { camera.PanX(1.0f); }, [&camera] { camera.PanY(1.0f); }})
        EXPECT_EQ("attempt to get inverse of non-invertible matrix", MessageOf<std::domain_error>(action));
    EXPECT_EQ(0.0f, camera.GetPanX());
    EXPECT_EQ(Events{}, log.Take());

    // With a shift the view transform needs the inverse too; the cache stays invalid and tries again.
    camera.SetScreenSpaceShiftX(0.5f);
    // Setting the shift succeeds; the failure comes when the transform is computed. After the
    // identity projection is set, the same shift works out as 0.5 view-space units.
    EXPECT_THROW(camera.GetViewTransform(), std::domain_error);
    camera.SetProjectionTransform(Matrix<float>());
    EXPECT_EQ(Matrix<float>::Translate(0.5f, 0.0f, 0.0f), camera.GetShiftTransform());
}

TYPED_TEST(CameraTest, NarrowerClamperWaitsForTheNextOperation)
{
    this->mp_camera->SetLinearZoom(8.0f);
    // Installing a clamper does not touch the current values, so the zoom stays at 8 although its
    // new range ends at 2.
    this->mp_camera->SetClamper(CameraClamper(Range<float>(-1.0f, 1.0f), Range<float>(1.0f, 2.0f)));
    EXPECT_EQ(8.0f, this->mp_camera->GetLinearZoom());
    // A step of zero is enough: 8 + 0 goes through the new clamper and becomes 2.
    this->mp_camera->ZoomLinear(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(2.0f, this->mp_camera->GetLinearZoom(), 1e-5f);
}

TEST(EulerCamera, RotationsAreClampedThenWrapped)
{
    struct Case
    {
        char axis;
        float step;
        float expected;
    };
    // Rotation x stops at a quarter turn either way. The y and z angles wrap by a full turn: 7
    // becomes about 0.717 and -4 becomes about 2.283.
    for (Case const item : {Case{'x', 2.0f, 1.5707964f}, Case{'x', -2.0f, -1.5707964f},
                            Case{'y', 7.0f, 7.0f - 2 * c_pi}, Case{'z', -4.0f, 2 * c_pi - 4.0f}}) {
        EulerCamera camera;
        EventLog log(camera);
        if (item.axis == 'x') {
            camera.RotateX(item.step);
            EXPECT_NEAR(item.expected, camera.GetRotationX(), 1e-6f);
        } else if (item.axis == 'y') {
            camera.RotateY(item.step);
            EXPECT_NEAR(item.expected, camera.GetRotationY(), 1e-6f);
        } else {
            camera.RotateZ(item.step);
            EXPECT_NEAR(item.expected, camera.GetRotationZ(), 1e-6f);
        }
        EXPECT_EQ(Events{"view"}, log.Take()) << item.axis;
    }
}

TEST(EulerCamera, PanIsNdcInAndViewSpaceOut)
{
    EulerCamera camera;
    camera.SetProjectionTransform(Matrix<float>::Scale(0.25f, 0.5f, 1.0f));
    camera.PanX(1.0f);
    camera.PanY(1.0f);
    // One NDC unit is divided by the projection scale: 1 / 0.25 = 4 along x and 1 / 0.5 = 2 along
    // y.
    EXPECT_FLOAT_EQ(4.0f, camera.GetPanX());
    EXPECT_FLOAT_EQ(2.0f, camera.GetPanY());
    camera.SetClamper(CameraClamper(Range<float>(-1.0f, 1.0f), Range<float>(-1.0f, 1.0f), Range<float>(-1.0f, 1.0f),
                                    Range<float>(-3.0f, 3.0f), Range<float>(-3.0f, 3.0f), Range<float>(1.0f, 5.0f)));
    camera.SetPanX(5.0f);
    EXPECT_EQ(3.0f, camera.GetPanX()) << "clamped in view-space units";
}

TEST(QuaternionCamera, PanReadsBackInNdcWhateverTheProjection)
{
    // The scales differ per axis and lie on both sides of 1, so a pan that skipped a conversion or
    // used the wrong axis would not read back unchanged.
    for (Matrix<float> const& projection :
         {Matrix<float>(), Matrix<float>::Scale(0.25f, 0.5f, 1.0f), Matrix<float>::Scale(3.0f, 0.01f, 1.0f)}) {
        QuaternionCamera camera;
        camera.SetProjectionTransform(projection);
        camera.SetPanX(0.5f);
        EXPECT_NEAR(0.5f, camera.GetPanX(), 1e-6f);
        camera.PanY(0.25f);
        EXPECT_NEAR(0.25f, camera.GetPanY(), 1e-6f);
    }

    // The stored view-space pan stays; a new projection changes what it reads as, and raises nothing.
    QuaternionCamera camera;
    EventLog log(camera);
    camera.SetPanX(0.5f);
    log.Take();
    // The pan of 0.5 was stored under the identity projection as 0.5 view-space units. Seen
    // through a scale of 0.5 it reads as 0.5 * 0.5 = 0.25.
    camera.SetProjectionTransform(Matrix<float>::Scale(0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Events{}, log.Take());
    EXPECT_NEAR(0.25f, camera.GetPanX(), 1e-6f);
}

TEST(QuaternionCamera, RotationsFollowTheStrategyAndAlwaysAnnounce)
{
    QuaternionCamera camera;
    EventLog log(camera);
    camera.RotateViewY(c_pi / 2);
    camera.Rotate(Vector<float, 3>(0.0f, 0.0f, 1.0f), c_pi / 2);
    camera.SetOrientation(Quaternionf());
    EXPECT_EQ((Events{"view", "view", "view"}), log.Take());
    EXPECT_TRUE(camera.GetOrientation().IsApproximately(Quaternionf(), 1e-6f));
    // The rotation range holds nothing but zero. If it were applied, the turn of one radian below
    // would be cancelled.
    camera.SetClamper(CameraClamper(Range<float>(0.0f, 0.0f), Range<float>(1.0f, 5.0f)));
    camera.RotateViewX(1.0f);
    EXPECT_TRUE(camera.GetOrientation().IsApproximately(Quaternionf(Vector<float, 3>(1.0f, 0.0f, 0.0f), 1.0f), 1e-6f))
        << "rotation ranges are never applied";
}

} // namespace

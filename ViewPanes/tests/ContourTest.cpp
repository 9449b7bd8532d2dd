/*
 * Checks how the outline of a document surface cut by slice frames is computed, cached and
 * painted. A ContoursCache attached to the surface holds one provider per frames key, which either
 * cuts on demand or queues a GenerateContourTask. A task publishes into a ContourResult, whose
 * generation number rejects runs overtaken by an invalidation. A ContourPresenter takes the
 * contours of its slice frames and turns them into shapes, brushes, picking and clipping. Frames
 * must be registered with the cache before a reader or presenter can get a contour for them.
 */
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/ContourProvider.h"
#include "ViewPanes/Overlay/ContoursCache.h"
#include "ViewPanes/Overlay/GenerateContourTask.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/internal/ContourResult.h"
#include "ViewPanes/tests/TestOutput.h"
#include "ViewPanes/tests/TestOverlayItems.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/EventLoop.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using ViewPanes::Overlay::ContourPresenter;
using ViewPanes::Overlay::ContourProvider;
using ViewPanes::Overlay::ContoursCache;
using ViewPanes::Overlay::GenerateContourTask;
using Contours = ContoursCache::Contours;
using Frames = ContoursCache::Frames;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

// The presenters below are given only the surface, so the object attached under this key is their
// way to the cache.
const QString kCacheKey = QStringLiteral("ViewPanes::Overlay::ContoursCache");

// The axial slice at height z over [-50, 50]²: its normal is +z.
vek::Frame<double> axial(double z, double x0 = -50.0, double y0 = -50.0, double size = 100.0)
{
    // The origin is a corner of the frame, not its middle: x0 = 1 with size 10 covers x from 1 to
    // 11.
    return vek::Frame<double>(PointD(x0, y0, z), VectorD(1, 0, 0), VectorD(0, 1, 0), size, size);
}

// The cross-section x = x over y, z in [-50, 50]: its normal is +x.
vek::Frame<double> crossSection(double x)
{
    // The order of the two directions decides the sign of the normal: y cross z is +x.
    return vek::Frame<double>(PointD(x, -50, -50), VectorD(0, 1, 0), VectorD(0, 0, 1), 100.0, 100.0);
}

// Smallest coordinate on one axis over all polylines. Without points it returns 1e300, which fails
// the range checks instead of passing as a plausible coordinate.
double minimum(const Contours& contours, int axis)
{
    double value = 1e300;
    for (const auto& polyline : contours)
        for (const PointD& point : polyline)
            value = std::min(value, point[axis]);
    return value;
}

// Counterpart of minimum(); without points it returns -1e300.
double maximum(const Contours& contours, int axis)
{
    double value = -1e300;
    for (const auto& polyline : contours)
        for (const PointD& point : polyline)
            value = std::max(value, point[axis]);
    return value;
}

// Surfaces go into the environment's document, and the task manager is published for the caches
// that work in the background. Members are destroyed in reverse order, so the manager goes before
// the document, and a cache on a document surface can outlive it.
class ContourFixture : public ::testing::Test
{
protected:
    // A cube of side 2 about (tx, ty, 0) in a surface of the document.
    std::shared_ptr<Model::Dom::Bone> addCube(double tx = 0.0, double ty = 0.0)
    {
        // The cube reaches 1 to each side of its centre, so a cut at |z| < 1 gives a square from
        // tx - 1 to tx + 1.
        auto cube = builder.cube("cube", 2.0, vek::Matrix<double>::Translate(tx, ty, 0));
        TestViews::DocumentBuilder::add(env.document, {cube});
        return cube;
    }
    // Hands the cache to the surface and returns a plain pointer for the test, valid only while
    // the surface keeps the attached object. With synchronous set the cache computes when asked;
    // otherwise it queues tasks.
    ContoursCache* attachCache(const std::shared_ptr<Model::Dom::Surface>& surface, bool synchronous)
    {
        auto cache = std::make_unique<ContoursCache>(surface, synchronous);
        // Taken before the move, which leaves the unique_ptr empty.
        ContoursCache* const attached = cache.get();
        surface->setAttachedObject(kCacheKey, std::move(cache));
        return attached;
    }

    ViewPanesTests::ViewsEnvironment env;
    TestSupport::PublishedTaskManager tasks{2};
    TestViews::DocumentBuilder builder;
};

TEST_F(ContourFixture, FramesAgreeingToSixSignificantDigitsShareAProvider)
{
    const auto cube = addCube();
    ContoursCache* cache = attachCache(cube, true);
    // The key is origin then normal, frame after frame with no separator between them. The frame's
    // size is not part of it.
    EXPECT_EQ(QStringLiteral("[-50,-50,0.25;0,0,1]"), ContoursCache::generateFramesKey({axial(0.25)}));
    EXPECT_EQ(QStringLiteral("[-50,-50,0;0,0,1][-50,-50,1;0,0,1]"),
              ContoursCache::generateFramesKey({axial(0.0), axial(1.0)}));

    // The key of each number is the text QString::arg gives it, whatever its size, sign or kind.
    const double values[] = {0.0,       -0.0,   1.0,          -1.5,     0.1,       1.0 / 3.0, 123456.4,
                             1234567.0, 1e-5,   -2.5e-7,      1e21,     59.999999, 60.00001,  -112.772,
                             1e300,     5e-324, std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (const double value : values) {
        // Each value is also tried negated and scaled by 0.3, so one loop pass formats three
        // different numbers.
        const vek::Frame<double> frame(PointD(value, -value, 0.3 * value), VectorD(0, 1, 0), VectorD(0, 0, 1), 1, 1);
        const vek::Point<double, 3>& origin = frame.GetOrigin();
        const vek::Vector<double, 3>& normal = frame.GetNormal();
        // Chained arg() calls are the reference text that generateFramesKey() has to reproduce,
        // also for NaN, infinities and the smallest denormal.
        const QString chained = QStringLiteral("[%1,%2,%3;%4,%5,%6]")
                                    .arg(origin[0])
                                    .arg(origin[1])
                                    .arg(origin[2])
                                    .arg(normal[0])
                                    .arg(normal[1])
                                    .arg(normal[2]);
        // Passing the same frame twice shows that formatting the first leaves nothing behind that
        // alters the second.
        EXPECT_EQ(chained + chained, ContoursCache::generateFramesKey({frame, frame})) << value;
    }

    const vek::Frame<double> first(PointD(1.0000001, 0, 0), VectorD(0, 1, 0), VectorD(0, 0, 1), 10, 10);
    // 1.0000001 and 1.0000002 both print as 1, so these two frames share a key although their
    // sizes are 10 and 30.
    const vek::Frame<double> second(PointD(1.0000002, 0, 0), VectorD(0, 1, 0), VectorD(0, 0, 1), 30, 30);
    // An empty list of frames is refused, and getContour({}) below accordingly finds nothing.
    EXPECT_FALSE(cache->registerContour({}));
    EXPECT_TRUE(cache->registerContour({first}));
    const auto contour = cache->getContour({first});
    ASSERT_NE(nullptr, contour);
    EXPECT_FALSE(cache->registerContour({second})) << "same key: the first provider stays";
    // The provider registered for the first frame answers, so the caller gets the very same list
    // object, not an equal copy.
    EXPECT_EQ(contour, cache->getContour({second}));
    EXPECT_EQ(nullptr, cache->getContour({}));
    EXPECT_EQ(nullptr, cache->getContour({axial(3.0)})) << "never registered";
}

TEST_F(ContourFixture, OnDemandAndBackgroundProvidersGiveTheSameOutline)
{
    const auto onDemand = addCube(5.0, 0.0);
    // Same size and place as the first cube, so any difference between the outlines would come
    // from the way they were computed.
    const auto background = builder.cube("other", 2.0, vek::Matrix<double>::Translate(5.0, 0, 0));
    TestViews::DocumentBuilder::add(env.document, {background});
    ContoursCache* synchronous = attachCache(onDemand, true);
    ContoursCache* queued = attachCache(background, false);
    tasks->start();
    EXPECT_TRUE(synchronous->registerContour({axial(0.5)}));
    EXPECT_TRUE(queued->registerContour({axial(0.5)}));
    // Asked before getContour(), so the count belongs to the registrations alone.
    ASSERT_EQ(1u, tasks.calls(Core::TaskManager::Call::Add).size()) << "only the background provider queues";
    EXPECT_EQ(0, tasks.calls(Core::TaskManager::Call::Add)[0].priority);

    const auto a = synchronous->getContour({axial(0.5)});
    // Read with no explicit wait: getContour() has to return the finished outline even if the task
    // has not run yet.
    const auto b = queued->getContour({axial(0.5)});
    ASSERT_EQ(1u, a->size());
    // Compares the points exactly, not within a tolerance.
    EXPECT_EQ(*a, *b);
    // The centre at x = 5 and the half side of 1 give 4 to 6, and all points lie in the plane z =
    // 0.5.
    EXPECT_NEAR(4.0, minimum(*a, 0), 1e-6);
    EXPECT_NEAR(6.0, maximum(*a, 0), 1e-6);
    EXPECT_NEAR(0.5, minimum(*a, 2), 1e-6);
}

TEST_F(ContourFixture, ASurfaceMoveEmptiesAndRecomputesAndAnEqualTransformChangesNothing)
{
    const auto cube = addCube();
    ContoursCache* cache = attachCache(cube, false);
    // Two keys are registered, so every later invalidation must handle two tasks.
    cache->registerContour({axial(0.0)});
    cache->registerContour({axial(0.5)});
    tasks->start();
    const auto before = cache->getContour({axial(0.0)});
    ASSERT_EQ(1u, before->size());
    // Forgets the calls made by the registrations, so the counts below are those of the signal and
    // the move.
    tasks.clearCalls();

    // Raised by hand with equal old and new transforms, so that the cache's own comparison is
    // tested. It must neither queue anything nor replace the list.
    emit cube->transformChanged(cube->getTransform(), cube->getTransform());
    EXPECT_TRUE(tasks.calls().empty());
    EXPECT_EQ(before, cache->getContour({axial(0.0)})) << "the very same list";

    cube->setTransform(vek::Matrix<double>::Translate(10.0, 0, 0));
    // One removal and one addition per registered key: the old task is withdrawn before it is
    // queued again for the new position.
    EXPECT_EQ(2u, tasks.calls(Core::TaskManager::Call::Remove).size());
    EXPECT_EQ(2u, tasks.calls(Core::TaskManager::Call::Add).size());
    const auto after = cache->getContour({axial(0.0)});
    ASSERT_EQ(1u, after->size());
    // The centre moved to x = 10, so the square runs from 9 to 11.
    EXPECT_NEAR(9.0, minimum(*after, 0), 1e-6);
    EXPECT_NEAR(11.0, maximum(*after, 0), 1e-6);
    // The reader still holds its old polyline, because a recomputation swaps in a new list and
    // leaves the shared one alone.
    EXPECT_EQ(1u, before->size()) << "a reader's list is never changed in place";
}

TEST_F(ContourFixture, ATaskWithoutFramesOrWithoutASelectorForSeveralFramesLeavesAnEmptyResultAndSucceeds)
{
    const auto cube = addCube();
    // No frames leave nothing to cut, and a plain cube has no rule for choosing one of two frames.
    // Both count as a finished run with no outline.
    for (const Frames& frames : {Frames{}, Frames{axial(0.0), axial(0.5)}}) {
        auto result = std::make_shared<ViewPanes::Overlay::Internal::ContourResult>();
        // Filled beforehand, so that an empty list afterwards proves the task published one.
        result->publish(result->getGeneration(), Contours{{PointD(1, 2, 3), PointD(4, 5, 6)}});
        GenerateContourTask task(cube, frames, result);
        EXPECT_TRUE(task.perform());
        EXPECT_TRUE(result->get()->empty());
    }
    // A gone surface leaves the result alone and fails.
    auto result = std::make_shared<ViewPanes::Overlay::Internal::ContourResult>();
    // A fresh result is at generation 0, so this publish is accepted.
    result->publish(0, Contours{{PointD(1, 2, 3), PointD(4, 5, 6)}});
    auto gone = builder.cube("gone", 1.0);
    GenerateContourTask task(gone, {axial(0.0)}, result);
    // Drops the last reference while the task still exists. The task must not keep the surface
    // alive, and must notice in perform() that it has gone.
    gone.reset();
    EXPECT_FALSE(task.perform());
    // The polyline put in beforehand is still there, so the failed run published nothing, not even
    // an empty list.
    EXPECT_EQ(1u, result->get()->size());
}

TEST(ContourResultTest, ARunStartedBeforeAnInvalidationNeverPublishes)
{
    ViewPanes::Overlay::Internal::ContourResult result;
    const Contours square = {{PointD(0, 0, 0), PointD(1, 0, 0), PointD(1, 1, 0), PointD(0, 0, 0)}};
    // A run notes the generation when it starts and has to present it again when it publishes.
    const std::uint64_t started = result.getGeneration();
    const auto before = result.get();
    // Moves to a new generation and empties the result in one step; the returned number is the one
    // the next run must use.
    const std::uint64_t current = result.invalidate();
    EXPECT_NE(started, current);
    // The old number no longer matches, so the outline of an outdated position is dropped and the
    // caller learns it from the false.
    EXPECT_FALSE(result.publish(started, square));
    EXPECT_TRUE(result.get()->empty()) << "empty until recomputed";
    EXPECT_TRUE(result.publish(current, square));
    EXPECT_EQ(square, *result.get());
    EXPECT_TRUE(before->empty()) << "a list handed out is never changed in place";
}

TEST_F(ContourFixture, ImplantFamilyIsCutInTheFrameOfItsCurveSegment)
{
    // Two curve segments along x, one cross-section frame per segment; the implant stands in the second.
    auto curve = builder.panoramicCurve("curve", {PointD(0, 0, 0), PointD(10, 0, 0), PointD(20, 0, 0)});
    // x = 15 lies on the second segment, 10 to 20, so the frame at index 1 applies.
    const TestViews::ImplantFamily family = builder.implantFamily("implant", PointD(15, 0, 0));
    TestViews::DocumentBuilder::add(env.document, {curve, family.implant, family.abutment, family.restorativeSpace});
    // The order matters: the index of a frame is the index of its curve segment.
    const Frames panoramic = {crossSection(5.0), crossSection(15.0)};

    for (const std::shared_ptr<Model::Dom::Surface>& surface :
         std::vector<std::shared_ptr<Model::Dom::Surface>>{family.implant, family.abutment, family.restorativeSpace}) {
        SCOPED_TRACE(surface->getName().toStdString());
        // Abutment and restorative space must be cut in the same frame as the implant they belong
        // to, or the parts of one family would appear in different sections.
        const Frames chosen = GenerateContourTask::selectFrames(*surface, panoramic);
        ASSERT_EQ(1u, chosen.size());
        EXPECT_EQ(15.0, chosen[0].GetOrigin()[0]);
    }
    ContoursCache* cache = attachCache(family.implant, true);
    cache->registerContour(panoramic);
    // The lookup uses the key of the whole list, although only one of its frames is cut.
    const auto contour = cache->getContour(panoramic);
    ASSERT_EQ(1u, contour->size());
    // Smallest and largest x are both 15: the frame at x = 5 contributed nothing.
    EXPECT_NEAR(15.0, minimum(*contour, 0), 1e-6);
    EXPECT_NEAR(15.0, maximum(*contour, 0), 1e-6);
    EXPECT_NEAR(-10.0, minimum(*contour, 2), 1e-5) << "the implant runs 10 down from its platform";

    curve->setVisible(false);
    // Without a visible curve there is no segment to choose by, so the result is empty and not a
    // fallback to some frame.
    EXPECT_TRUE(GenerateContourTask::selectFrames(*family.implant, panoramic).empty()) << "no visible curve";
    curve->setVisible(true);
    // The curve ends at x = 20, so an implant at 25 belongs to no segment.
    const TestViews::ImplantFamily beyond = builder.implantFamily("beyond", PointD(25, 0, 0));
    EXPECT_TRUE(GenerateContourTask::selectFrames(*beyond.implant, panoramic).empty());
}

TEST_F(ContourFixture, PresenterShowsOnlyContoursOfSingleFrameSlices)
{
    const auto cube = addCube();
    // Only the single frame at z = 0 is registered; the pair used below never is.
    attachCache(cube, true)->registerContour({axial(0.0)});
    ContourPresenter presenter(cube, ContourPresenter::SolidFill, 1.0, ContourPresenter::NoClipping);
    EXPECT_EQ(std::numeric_limits<double>::lowest(), presenter.getZOrder());
    EXPECT_EQ(cube, presenter.getObject());
    EXPECT_TRUE(presenter.getShapes().empty()) << "no frames yet";

    presenter.setSliceFrames({axial(0.0), axial(0.5)});
    // Several frames give a null list, not an empty one, and the presenter then has no shapes and
    // is not drawable.
    EXPECT_EQ(nullptr, presenter.getContours({axial(0.0), axial(0.5)}));
    EXPECT_TRUE(presenter.getShapes().empty());
    EXPECT_FALSE(presenter.isItemDrawable());

    presenter.setSliceFrames({axial(0.0)});
    ASSERT_EQ(1u, presenter.getShapes().size());
    EXPECT_TRUE(presenter.isItemDrawable());
    // The outline runs from -1 to 1, so the origin is inside the filled square and x = 3 is
    // outside.
    EXPECT_TRUE(presenter.isPicked(QPointF(0.0, 0.0)));
    EXPECT_FALSE(presenter.isPicked(QPointF(3.0, 0.0)));
}

// One fill style and opacity with the brush and fill rule they must lead to. brushAlpha is the
// opacity after clamping, on a scale of 0 to 255.
struct FillCase
{
    ContourPresenter::FillStyle style;
    double opacity;
    Qt::BrushStyle brushStyle;
    Qt::FillRule fillRule;
    int brushAlpha;
};

TEST_F(ContourFixture, FillStyleAndOpacityMakeTheBrushWhileThePenKeepsTheColour)
{
    // Has to come before addCube(), because the builder colours what it creates afterwards.
    builder.setColor(QColor(10, 200, 30));
    const auto cube = addCube();
    attachCache(cube, true)->registerContour({axial(0.0)});
    // Opacity 0.5 gives 127.5, rounded to 128. 2.0 is clamped to 1 and gives 255, and -1.0 is
    // clamped to 0. NoFill still carries its alpha; only the pattern is missing.
    const std::vector<FillCase> cases = {
        {ContourPresenter::NoFill, 0.5, Qt::NoBrush, Qt::OddEvenFill, 128},
        {ContourPresenter::SolidFill, 2.0, Qt::SolidPattern, Qt::WindingFill, 255},
        {ContourPresenter::HatchedFill, -1.0, Qt::BDiagPattern, Qt::WindingFill, 0},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(int(c.style));
        ContourPresenter presenter(cube, c.style, c.opacity, ContourPresenter::NoClipping);
        presenter.setSliceFrames({axial(0.0)});
        EXPECT_EQ(c.brushStyle, presenter.getBrushes().at(0).style());
        EXPECT_EQ(c.brushAlpha, presenter.getBrushes().at(0).color().alpha());
        // rgb() reports an opaque colour, so this compares the hue alone, whatever the alpha.
        EXPECT_EQ(QColor(10, 200, 30).rgb(), presenter.getBrushes().at(0).color().rgb());
        // The opacity applies to the fill only; the pen stays opaque even when the brush is fully
        // transparent.
        EXPECT_EQ(QColor(10, 200, 30, 255), presenter.getPens().at(0).color());
        ASSERT_EQ(1u, presenter.getShapes().size());
        EXPECT_EQ(c.fillRule, presenter.getShapes()[0].fillRule());
    }
}

TEST_F(ContourFixture, PolylinesWhollyLeftOfOrAboveTheViewAreLeftOut)
{
    // Centres at -10 and 10 put the squares at x from -11 to -9 and from 9 to 11.
    const auto left = addCube(-10.0, 0.0);
    const auto right = addCube(10.0, 0.0);
    for (const auto& cube : {left, right}) {
        attachCache(cube, true)->registerContour({axial(0.0)});
    }
    ContourPresenter leftPresenter(left, ContourPresenter::NoFill, 1.0, ContourPresenter::NoClipping);
    ContourPresenter rightPresenter(right, ContourPresenter::NoFill, 1.0, ContourPresenter::NoClipping);
    for (ContourPresenter* presenter : {&leftPresenter, &rightPresenter}) {
        // Shifts y from -1..1 to 4..6, so neither square is cut by the top edge and only the x
        // position tells the two apart.
        presenter->setViewTransformProvider(
            ViewPanes::Overlay::SimpleTransformProvider::create(vek::Matrix<double>::Translate(0.0, 5.0, 0)));
        presenter->setSliceFrames({axial(0.0)});
    }
    // The skipped polyline still leaves one shape in the list, only with an empty path.
    ASSERT_EQ(1u, leftPresenter.getShapes().size());
    EXPECT_TRUE(leftPresenter.getShapes()[0].isEmpty()) << "x from -11 to -9";
    EXPECT_FALSE(rightPresenter.getShapes()[0].isEmpty());
    EXPECT_NEAR(9.0, rightPresenter.getShapes()[0].boundingRect().left(), 1e-6);
    EXPECT_NEAR(4.0, rightPresenter.getShapes()[0].boundingRect().top(), 1e-6);
}

TEST_F(ContourFixture, HiddenOutsideItsFramesUnlessADrawableGroupMemberShows)
{
    const auto cube = addCube();
    ContoursCache* cache = attachCache(cube, true);
    // The square runs from -1 to 1; the frames start at x = 1 (on the edge) and at x = 1.5 (outside).
    const vek::Frame<double> touching = axial(0.0, 1.0, -5.0, 10.0);
    // Both frames lie in z = 0 and cut the same outline; they differ only in which part of the
    // plane they cover.
    const vek::Frame<double> outside = axial(0.0, 1.5, -5.0, 10.0);
    cache->registerContour({touching});
    cache->registerContour({outside});
    ContourPresenter presenter(cube, ContourPresenter::SolidFill, 1.0, ContourPresenter::HideOutsideSliceFrames);
    // Sharing just the edge x = 1 counts as being in the frame.
    EXPECT_TRUE(presenter.isDrawableInFrames({touching}));
    EXPECT_FALSE(presenter.isDrawableInFrames({outside}));
    EXPECT_FALSE(presenter.isDrawableInFrames({}));

    presenter.setSliceFrames({outside});
    EXPECT_FALSE(presenter.isDrawable());
    // Picking follows drawability: the point is inside the outline, yet a hidden contour must not
    // react.
    EXPECT_FALSE(presenter.isPicked(QPointF(0, 0)));
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Puts the outline's centre on pixel (10, 10), so that a contour drawn by mistake would
        // show where the image is sampled.
        painter.translate(10, 10);
        presenter.draw(painter);
    }
    EXPECT_EQ(0, qAlpha(image.pixel(10, 10))) << "nothing drawn";

    ViewPanesTests::TestObjectItem member(cube, 0.0, QRectF(0, 0, 1, 1));
    // The lambda holds a reference to member, so the provider may be used only while member lives.
    presenter.setDrawableGroupProvider([&member](const ViewPanes::Overlay::OverlayItem&) {
        return std::vector<ViewPanes::Overlay::OverlayItem*>{&member};
    });
    // The presenter's own frame still misses the outline; the drawable member alone makes it show.
    EXPECT_TRUE(presenter.isDrawable());
    EXPECT_TRUE(presenter.isPicked(QPointF(0, 0)));

    ContourPresenter unclipped(cube, ContourPresenter::SolidFill, 1.0, ContourPresenter::NoClipping);
    // Without clipping the position of the frame plays no part.
    EXPECT_TRUE(unclipped.isDrawableInFrames({outside}));
}

TEST_F(ContourFixture, ClippingToTheFramesLeavesThePaintersClipAsItWas)
{
    builder.setColor(Qt::blue);
    const auto cube = builder.cube("big", 20.0);
    TestViews::DocumentBuilder::add(env.document, {cube});
    // The cube covers -10 to 10 and the frame -5 to 5. After the shift by 20 they lie at 10 to 30
    // and 15 to 25 in the image.
    const vek::Frame<double> frame = axial(0.0, -5.0, -5.0, 10.0);
    attachCache(cube, true)->registerContour({frame});
    for (const auto style : {ContourPresenter::SolidFill, ContourPresenter::HatchedFill}) {
        SCOPED_TRACE(int(style));
        ContourPresenter presenter(cube, style, 1.0, ContourPresenter::ClipToSliceFrames);
        presenter.setViewTransformProvider(
            ViewPanes::Overlay::SimpleTransformProvider::create(vek::Matrix<double>::Translate(20.0, 20.0, 0)));
        presenter.setSliceFrames({frame});
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // A clip of the caller's own, which the presenter has to combine with its frame clip and
        // then put back.
        painter.setClipRect(QRect(2, 2, 36, 36));
        const QRectF clipBefore = painter.clipBoundingRect();
        presenter.draw(painter);
        EXPECT_TRUE(painter.hasClipping());
        EXPECT_EQ(clipBefore, painter.clipBoundingRect());
        // The second round starts with clipping off, which must also be restored; putting back
        // only the region would leave it switched on.
        painter.setClipping(false);
        presenter.draw(painter);
        EXPECT_FALSE(painter.hasClipping());
        // Painting has to end before the image is saved and its pixels are read.
        painter.end();
        ViewPanesTests::savePicture(image,
                                    style == ContourPresenter::SolidFill ? "ClippedContour" : "ClippedHatchedContour");
        // Pixels 12 and 27 lie within the cube's 10 to 30 but outside the frame's 15 to 25, so
        // only the clip keeps them white.
        EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(12, 12)) << "outside the frame's square";
        EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(27, 27));
        if (style == ContourPresenter::SolidFill)
            EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(20, 20));
        else
            EXPECT_NE(QColor(Qt::white).rgb(), image.pixel(20, 20)) << "hatched over an opaque background";
    }
}

TEST_F(ContourFixture, ACacheOutlivingTheTaskManagerGoesQuietly)
{
    const auto cube = addCube();
    attachCache(cube, false)->registerContour({axial(0.0)});
    // Withdraws the manager while the cache still has a task it queued and that was never started.
    tasks.erase();
    tasks.clearCalls();
    // The move would normally requeue the task, and removing the cache would withdraw it. With no
    // manager, both must get by without a call.
    cube->setTransform(vek::Matrix<double>::Translate(1, 0, 0));
    EXPECT_TRUE(cube->removeAttachedObject(kCacheKey));
    EXPECT_TRUE(tasks.calls().empty());
}

TEST_F(ContourFixture, ContoursFollowEveryMoveWhileTasksRunInTheBackground)
{
    const auto cube = addCube();
    ContoursCache* cache = attachCache(cube, false);
    const Frames frames = {axial(0.0)};
    cache->registerContour(frames);
    cache->registerContour({axial(0.5)});
    tasks->start();
    const std::shared_ptr<const Contours> first = cache->getContour(frames);
    int stale = 0;
    // A thousand steps of 0.001 end at x = 1. Each one invalidates both registered contours, often
    // while a run for an earlier position is still under way.
    for (int move = 1; move <= 1000; ++move) {
        const double x = move * 0.001;
        cube->setTransform(vek::Matrix<double>::Translate(x, 0, 0));
        // A run started before this move never publishes over the invalidation.
        if (move % 10 == 0) {
            // Reading only after every tenth move lets runs pile up and be overtaken in between.
            const auto contours = cache->getContour(frames);
            // The tolerance of 1e-5 is a hundredth of one step, so a contour from just one move
            // earlier already counts as stale.
            if (contours->size() != 1 || std::abs(minimum(*contours, 0) - (x - 1.0)) > 1e-5)
                ++stale;
        }
    }
    EXPECT_EQ(0, stale);
    const auto last = cache->getContour(frames);
    ASSERT_EQ(1u, last->size());
    EXPECT_NEAR(0.0, minimum(*last, 0), 1e-5) << "the contour of the last transform";
    EXPECT_NEAR(2.0, maximum(*last, 0), 1e-5);
    // Cut before the first move, at x = 0, so its left edge stays at -1 for the reader who kept
    // it.
    EXPECT_NEAR(-1.0, minimum(*first, 0), 1e-6) << "a reader's list is never changed in place";
    // Runs the event loop until no task is waiting, so the test does not end with work still
    // queued.
    EXPECT_TRUE(TestSupport::runEventLoopUntil([&] { return tasks->getQueuedTasks().isEmpty(); }));
}

using ContourDeathTest = ContourFixture;

// gtest runs suites whose names end in DeathTest ahead of the others. Each statement runs in a
// child process, so what it adds to the document does not reach this one. The texts are matched as
// regular expressions against the child's error output.
TEST_F(ContourDeathTest, BrokenInvariantsOfTheCutAreFatal)
{
    EXPECT_DEATH(GenerateContourTask::createCuttingPlane({axial(0.0), axial(1.0)}, vek::Matrix<double>()),
                 "GenerateContourTask: cannot get cutting plane for multiply frames");
    // x = 25 is on the third segment, index 2, while there are only two frames. A mismatch between
    // curve and frames is a broken invariant, unlike an implant beyond the curve, which gives an
    // empty list.
    EXPECT_DEATH(
        {
            auto curve = builder.panoramicCurve(
                "curve", {PointD(0, 0, 0), PointD(10, 0, 0), PointD(20, 0, 0), PointD(30, 0, 0)});
            const auto family = builder.implantFamily("implant", PointD(25, 0, 0));
            TestViews::DocumentBuilder::add(env.document, {curve, family.implant});
            GenerateContourTask::selectFrames(*family.implant, {crossSection(5.0), crossSection(15.0)});
        },
        "GenerateContourTask: index of the panoramic curve segment out of frames number!");
    // The abutment finds its frame through its implant, so with several frames it cannot do
    // without one.
    EXPECT_DEATH(
        {
            const auto family = builder.implantFamily("implant", PointD(5, 0, 0));
            family.abutment->setImplant(nullptr);
            GenerateContourTask::selectFrames(*family.abutment, {crossSection(5.0), crossSection(15.0)});
        },
        "GenerateContourTask: cannot get the implant for the abutment; name: implant abutment");
}

} // namespace

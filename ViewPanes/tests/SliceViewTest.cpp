#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/Overlay2dPresenterManager.h"
#include "ViewPanes/View2d/View2dController.h"

#include "Core/ObjectsPool.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Scan.h"
#include "Model/NavigationService.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "ViewPanes/Overlay/ContourPresenter.h"
#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/View2d/BrightnessContrastFilter.h"
#include "ViewPanes/View2d/DistanceMeasurement2DPresenter.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/TestOutput.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/SettingsFile.h"
#include "testsupport/views/TestVolumes.h"

#include "vek/bitmap/IBitmap.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Model::Dom::Object;
using ViewPanes::Overlay::ContourPresenter;
using ViewPanes::Overlay::ObjectOverlayItem;
using ViewPanes::View2d::AxialViewController;
using ViewPanes::View2d::CrossSectionalViewController;
using ViewPanes::View2d::View2dController;
using Point = vek::Point<double, 3>;

// The views' services, a navigation service, a stopped task manager (slices are computed when asked for) and a
// 400 x 300 pane.
class SliceViewFixture : public ::testing::Test
{
protected:
    SliceViewFixture()
    {
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        widget.resize(400, 300);
    }
    ~SliceViewFixture() override { Core::ObjectsPool::getInstance().erase(&navigation); }

    TestViews::DocumentBuilder::SliceViewDocument open(vantorel::JawType jawType)
    {
        return builder.sliceViewDocument(environment.document, jawType);
    }

    // Paints the attached pane as exportToImage does.
    static QImage paint(View2dController& controller)
    {
        QImage image(controller.getViewWidget()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        emit controller.getViewWidget()->paint(painter);
        painter.end();
        return image;
    }

    // An axial set over a block of count slices of 1 along z (positions 0, 1, ...).
    static std::unique_ptr<VekComponents::SliceSet> unitSlices(int count, bool reversed = false)
    {
        return VekComponents::SliceSetFactory::createAxial(
            TestSupport::createBoundsBlock(vek::Rect<double, 3>(Point(0, 0, 0), vek::Vector<double, 3>(4, 4, count)),
                                           vek::Size<double, 3>(1.0, 1.0, 1.0), 100.0),
            Point(0, 0, 0), 0.0, reversed);
    }

    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment environment;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    ViewPanes::ViewWidget widget;
};

TEST_F(SliceViewFixture, TheAxialPaneShowsTheSliceThroughTheLowestImplantOfAMandible)
{
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    ASSERT_TRUE(axial);
    axial->setViewWidget(&widget);
    // The lower implant's platform lies at z = 6, the height of slice 12.
    EXPECT_EQ(12, axial->getCurrentSlice());

    const QString path =
        QDir(QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR)).filePath(QStringLiteral("ViewPanes-axial.png"));
    QDir().mkpath(QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR));
    ASSERT_TRUE(axial->exportToImage(path));
    const QImage image(path);
    ASSERT_EQ(QSize(400, 300), image.size());

    // The 24 x 24 mm slice fills the pane's height: 12.5 pixels per mm from x = 50, world y = 24 at the top.
    const auto pane = [](double x, double y) { return QPoint(qRound(50 + 12.5 * x), qRound(12.5 * (24 - y))); };
    // Black bands left and right of the slice.
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(10, 150));
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(390, 290));
    // The sphere of the generated block is bright, the gradient beside it dark and growing along x.
    EXPECT_GE(qRed(image.pixel(pane(16, 12))), 240);
    EXPECT_LE(qRed(image.pixel(pane(3, 22))), 20);
    EXPECT_GT(qGray(image.pixel(pane(10, 22))), qGray(image.pixel(pane(3, 22))));
    // The upper implant (yellow, solid) is cut at this height: its disc is tinted.
    const QRgb implant = image.pixel(pane(8, 12));
    EXPECT_GT(qRed(implant), qBlue(implant) + 30);
    // The orientation letters in red at the slice's top corners.
    const auto hasRed = [&image](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasRed(QRect(58, 4, 30, 30)));
    EXPECT_TRUE(hasRed(QRect(312, 4, 30, 30)));
}

// Without interpolation each slice pixel is a block of one grey: the grey table applied to the block's value, 2
// per column of the generated gradient, up to the block's very edge.
TEST_F(SliceViewFixture, WithoutInterpolationTheExportShowsTheVoxelValues)
{
    TestSupport::SettingsFile settings;
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("2dInterpolation"), false);
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    axial->setViewWidget(&widget);
    axial->setCurrentSlice(2);
    const QString path =
        QDir(QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR)).filePath(QStringLiteral("ViewPanes-axial-nearest.png"));
    ASSERT_TRUE(axial->exportToImage(path));
    const QImage image(path);
    // 48 slice pixels over 300 pane pixels from x = 50: 6.25 pane pixels per column, rows alike.
    for (const int column : {1, 4, 20, 47}) {
        const int value = 2 * column;
        // The pane pixels whose centres fall on the column.
        const int first = static_cast<int>(std::ceil(50 + 6.25 * column - 0.5));
        const int last = static_cast<int>(std::ceil(50 + 6.25 * (column + 1) - 0.5)) - 1;
        for (const int x : {first, last})
            EXPECT_EQ(qRgb(value, value, value), image.pixel(x, 40)) << "column " << column << " at x " << x;
    }
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(49, 40));
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(351, 40));
}

// A picture that claims 16-bit pixels while the pane draws 8-bit ones.
class WidePicture : public vek::IBitmap<vek::PixelFormat::UInt8>
{
public:
    vek::PixelFormat GetPixelFormat() const override { return vek::PixelFormat::UInt16; }
    vek::SizePixels GetSize() const override { return vek::SizePixels(8, 8); }

protected:
    unsigned char GetPixel_(unsigned long, unsigned long) const override { return 0; }
    void WritePixels_(std::ostream&, unsigned long) const override {}
};

using SliceViewDeathTest = SliceViewFixture;

TEST_F(SliceViewDeathTest, APictureThatDoesNotFitTheIndexedImageIsFatal)
{
    AxialViewController controller;
    controller.setSliceSet(unitSlices(4));
    controller.getSliceSet()->setImageFilter(
        [](const VekComponents::SliceSet::SliceImage&) { return std::make_unique<WidePicture>(); });
    EXPECT_DEATH(controller.getDrawableSliceImage(),
                 "View2dControllerQImage in Indexed8 format must have sufficient row stride for filtered bitmap with "
                 "UInt8 pixel format!");
}

TEST_F(SliceViewFixture, TheOverlayManagerSaysItWasCreated)
{
    TestSupport::LogCapture4cplus log;
    AxialViewController controller;
    const auto lines = log.find("Overlay2dPresenterManager: created.");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(20000, lines.front().level);
}

TEST_F(SliceViewFixture, TheCrossSectionalPaneCutsAcrossTheCurve)
{
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<CrossSectionalViewController> cross = CrossSectionalViewController::create();
    ASSERT_TRUE(cross);
    cross->setViewWidget(&widget);
    cross->setCurrentSlice(cross->findNearestSlice(14.0));
    const QImage image = paint(*cross);
    ViewPanesTests::savePicture(image, QStringLiteral("cross-sectional"));

    // Somewhere in the slice the sphere shows bright, and the pane's corners outside the slice stay black.
    int bright = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bright += qGray(image.pixel(x, y)) >= 240 ? 1 : 0;
    EXPECT_GT(bright, 100);
    const QRectF slice = cross->getViewManipulator()->getViewSliceRect();
    EXPECT_GT(slice.width(), 0);
    if (slice.left() > 2) {
        EXPECT_EQ(qRgb(0, 0, 0), image.pixel(1, 150));
    }
}

// Loading fills the index from several threads, so the same file gives its implants in another order each time:
// of two implants at one height the one with the smaller id decides, whichever entered the index first.
TEST_F(SliceViewFixture, ImplantsOfOneHeightOpenTheCrossSectionalPaneAtTheSmallerIdsSlice)
{
    environment.document.setPlanning(builder.planning(vantorel::JawType::Mandible));
    const auto scan = builder.scan(0.0);
    const auto curve = builder.panoramicCurve(QStringLiteral("Curve"), {Point(2, 12, 6), Point(22, 12, 6)});
    // Made first: the smaller id.
    const auto smaller = builder.implantFamily(QStringLiteral("Smaller id"), Point(18, 12, 6)).implant;
    const auto larger = builder.implantFamily(QStringLiteral("Larger id"), Point(6, 12, 6)).implant;
    ASSERT_LT(smaller->getId(), larger->getId());

    for (int round = 0; round < 4; ++round) {
        const bool smallerFirst = round % 2 == 0;
        environment.document.getIndex().clear();
        ASSERT_TRUE(environment.document.getIndex().add(scan));
        ASSERT_TRUE(TestViews::DocumentBuilder::add(
            environment.document, {curve, smallerFirst ? smaller : larger, smallerFirst ? larger : smaller}));
        std::unique_ptr<CrossSectionalViewController> cross = CrossSectionalViewController::create();
        ASSERT_TRUE(cross);
        const int expected = cross->findNearestSlice(smaller->getPlatformPoint());
        ASSERT_NE(expected, cross->findNearestSlice(larger->getPlatformPoint()));
        cross->setViewWidget(&widget);
        EXPECT_EQ(expected, cross->getCurrentSlice()) << (smallerFirst ? "smaller id added first" : "added last");
        cross->setViewWidget(nullptr);
    }
}

TEST_F(SliceViewFixture, CreateNeedsAScanAndAVisibleCurve)
{
    // A scan without any curve, then with only a hidden curve: an axial view and no cross-sectional one.
    environment.document.getIndex().add(builder.scan(10.0));
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    ASSERT_TRUE(axial);
    // The position offset is the first slice image's table position.
    EXPECT_DOUBLE_EQ(10.0, axial->getSliceSet()->getAbsolutePosition(0) - axial->getSliceSet()->getPosition(0));
    EXPECT_FALSE(CrossSectionalViewController::create());
    const auto hidden = builder.panoramicCurve(QStringLiteral("Hidden"), {Point(2, 12, 6), Point(22, 12, 6)});
    hidden->setVisible(false);
    environment.document.getIndex().add(hidden);
    EXPECT_FALSE(CrossSectionalViewController::create());
    const auto visible = builder.panoramicCurve(QStringLiteral("Visible"), {Point(2, 12, 6), Point(22, 12, 6)});
    environment.document.getIndex().add(visible);
    EXPECT_TRUE(CrossSectionalViewController::create());
}

TEST_F(SliceViewFixture, NoScanMeansNoView)
{
    EXPECT_FALSE(AxialViewController::create());
    EXPECT_FALSE(CrossSectionalViewController::create());
}

TEST_F(SliceViewFixture, AMaxillaGetsAReversedAxialSet)
{
    struct Case
    {
        vantorel::JawType jaw;
        double firstRowY;
    };
    // A reversed set's frame starts at the far side in y and runs its up axis towards -y.
    for (const Case& c : {Case{vantorel::JawType::Maxilla, 24.0}, Case{vantorel::JawType::Mandible, 0.0},
                          Case{vantorel::JawType::NotSet, 0.0}}) {
        ViewPanesTests::ViewsEnvironment* env = &environment;
        env->document.setPlanning(builder.planning(c.jaw));
        if (env->document.getIndex().findAll<Model::Dom::Scan>().empty())
            env->document.getIndex().add(builder.scan(0.0));
        std::unique_ptr<AxialViewController> axial = AxialViewController::create();
        ASSERT_TRUE(axial);
        EXPECT_DOUBLE_EQ(c.firstRowY, axial->getSliceSet()->getFrames(0).front().GetOrigin()[1]) << int(c.jaw);
    }
}

TEST_F(SliceViewFixture, SettingsThatBreakTheFactoryGiveNoViewAndOneErrorLine)
{
    const auto document = open(vantorel::JawType::Mandible);
    // Equal lingual and buccal distances make the cross-section generator throw.
    TestSupport::SettingsFile settings;
    settings.set(QStringLiteral("VekComponents"), QStringLiteral("CrossSectionalLingualDistance"), 3.0);
    settings.set(QStringLiteral("VekComponents"), QStringLiteral("CrossSectionalBuccalDistance"), -3.0);
    TestSupport::LogCapture4cplus log;
    EXPECT_FALSE(CrossSectionalViewController::create());
    const auto errors = log.find("CrossSectionalViewController: cannot create the view");
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(40000, errors.front().level);
}

TEST_F(SliceViewFixture, SetCurrentSliceClampsAndSignalsOnlyChanges)
{
    AxialViewController controller;
    controller.setSliceSet(unitSlices(10));
    QSignalSpy changed(&controller, &View2dController::currentSliceChanged);
    controller.setCurrentSlice(-5);
    EXPECT_EQ(0, controller.getCurrentSlice());
    controller.setCurrentSlice(13);
    EXPECT_EQ(9, controller.getCurrentSlice());
    EXPECT_EQ(2, changed.count());
    QImage canvas(8, 8, QImage::Format_RGB32);
    QPainter painter(&canvas);
    controller.getObjectOverlayScene()->draw(painter);
    EXPECT_FALSE(controller.getObjectOverlayScene()->isWaitCursorRequested());
    controller.setCurrentSlice(9);
    EXPECT_EQ(2, changed.count());
    EXPECT_TRUE(controller.getObjectOverlayScene()->isWaitCursorRequested());
}

// A minimum above the maximum would pin every zoom to one value: the defaults are used, with a warning.
TEST_F(SliceViewFixture, ZoomLimitsComeFromTheSettingsUnlessTheyContradict)
{
    TestSupport::SettingsFile settings;
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MinimumZoom"), 0.25);
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MaximumZoom"), 8.0);
    EXPECT_EQ(std::make_pair(0.25, 8.0), AxialViewController().getViewManipulator()->getZoomLimits());
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MinimumZoom"), 30.0);
    settings.set(QStringLiteral("ViewPanes"), QStringLiteral("MaximumZoom"), 2.0);
    TestSupport::LogCapture4cplus log;
    EXPECT_EQ(std::make_pair(0.5, 20.0), AxialViewController().getViewManipulator()->getZoomLimits());
    ASSERT_EQ(1u, log.find("View2dController: minimum zoom 30 exceeds maximum zoom 2").size());
}

TEST_F(SliceViewFixture, WithoutImplantsTheMiddleSliceIsTheDefault)
{
    for (const auto& c : {std::make_pair(10, 4), std::make_pair(11, 5), std::make_pair(1, 0)}) {
        AxialViewController controller;
        controller.setSliceSet(unitSlices(c.first));
        EXPECT_EQ(c.second, controller.getCurrentSlice()) << c.first << " slices";
    }
}

TEST_F(SliceViewFixture, AMaxillaDefaultsToTheHighestImplant)
{
    const auto document = open(vantorel::JawType::Maxilla);
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    ASSERT_TRUE(axial);
    // The upper implant's platform lies at z = 10, the height of slice 20; the reversed set's normal points down,
    // so of the two last candidates the axial search keeps the upper one.
    EXPECT_EQ(21, axial->getCurrentSlice());
}

TEST_F(SliceViewFixture, SliceFindersByPosition)
{
    AxialViewController three;
    three.setSliceSet(unitSlices(3));
    EXPECT_EQ(2, three.findNearestSlice(5.0));
    EXPECT_EQ(0, three.findNearestSlice(-3.0));
    EXPECT_EQ(1, three.findNearestSlice(1.4));
    AxialViewController one;
    one.setSliceSet(unitSlices(1));
    EXPECT_EQ(0, one.findNearestSlice(7.0));
    AxialViewController two;
    two.setSliceSet(unitSlices(2));
    EXPECT_EQ(1, two.findExactSlice(1.0));
    EXPECT_EQ(-1, two.findExactSlice(2.0));
    EXPECT_EQ(0, two.findExactSlice(0.0));
}

TEST_F(SliceViewFixture, AxialNearestSliceFollowsTheStackingDirection)
{
    AxialViewController controller;
    controller.setSliceSet(unitSlices(5));
    // Slices at heights 0.5, 1.5, ... 4.5.
    EXPECT_EQ(0, controller.findNearestSlice(Point(1, 1, -4)));
    EXPECT_EQ(4, controller.findNearestSlice(Point(1, 1, 9)));
    EXPECT_EQ(1, controller.findNearestSlice(Point(1, 1, 2.2)));
    EXPECT_EQ(2, controller.findNearestSlice(Point(1, 1, 2.5)));
    AxialViewController two;
    two.setSliceSet(unitSlices(2));
    // The normal points up: the lower of the two, whatever the height between them.
    EXPECT_EQ(0, two.findNearestSlice(Point(1, 1, 0.6)));
    EXPECT_EQ(0, two.findNearestSlice(Point(1, 1, 1.4)));
    // A reversed set's normal points down: the upper of the two.
    AxialViewController reversed;
    reversed.setSliceSet(unitSlices(2, true));
    EXPECT_EQ(1, reversed.findNearestSlice(Point(1, 1, 0.6)));
    EXPECT_EQ(1, reversed.findNearestSlice(Point(1, 1, 1.4)));
}

TEST_F(SliceViewFixture, CrossSectionsFindAnImplantByItsPositionOnTheCurve)
{
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<CrossSectionalViewController> cross = CrossSectionalViewController::create();
    ASSERT_TRUE(cross);
    VekComponents::SliceSet& set = *cross->getSliceSet();
    ASSERT_GT(set.getCount(), 13);
    const double step = set.getPosition(1) - set.getPosition(0);
    EXPECT_EQ(cross->findNearestSlice(12.3), cross->findNearestSliceToImplant(12.3, Point(0, 0, 0)));
    EXPECT_NEAR(12.3, set.getPosition(cross->findNearestSliceToImplant(12.3, Point(0, 0, 0))), step / 2 + 1e-9);
    // Unknown position: the slice whose plane holds the platform point.
    const int geometric = cross->findNearestSliceToImplant(-1.0, Point(9, 12, 6));
    EXPECT_EQ(cross->View2dController::findNearestSlice(Point(9, 12, 6)), geometric);
    EXPECT_NEAR(7.0, set.getPosition(geometric), step);
}

TEST_F(SliceViewFixture, SelectionMovesToTheImplantsSliceOnlyWhenNeeded)
{
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    axial->setViewWidget(&widget);
    ASSERT_EQ(12, axial->getCurrentSlice());
    // The upper implant runs from z = 0 to 10 and shows in slice 12 already.
    environment.selection->select(document.upper.implant);
    EXPECT_EQ(12, axial->getCurrentSlice());
    // A hidden implant changes nothing.
    axial->setCurrentSlice(30);
    document.lower.implant->setVisible(false);
    environment.selection->deselectAll();
    environment.selection->select(document.lower.implant);
    EXPECT_EQ(30, axial->getCurrentSlice());
    // A 2D measurement of another kind changes nothing; one of this kind goes to its slice.
    environment.selection->select(document.crossSectionalMeasurement);
    EXPECT_EQ(30, axial->getCurrentSlice());
    navigation.navigate(document.axialMeasurement);
    EXPECT_EQ(16, axial->getCurrentSlice());
    // Navigating to the upper implant from a slice above it goes to the slice nearest its platform.
    axial->setCurrentSlice(31);
    navigation.navigate(document.upper.implant);
    EXPECT_EQ(20, axial->getCurrentSlice());
}

TEST_F(SliceViewFixture, BrightnessRepaintsThroughANewColourTableOnTheSameImage)
{
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    axial->setViewWidget(&widget);
    QImage& image = axial->getDrawableSliceImage();
    const uchar* bits = image.constBits();
    const QVector<QRgb> before = image.colorTable();
    const QImage first = paint(*axial);
    axial->setCurrentBrightness(50);
    QImage& after = axial->getDrawableSliceImage();
    EXPECT_EQ(&image, &after);
    EXPECT_EQ(bits, after.constBits());
    EXPECT_NE(before, after.colorTable());
    EXPECT_GT(qGray(paint(*axial).pixel(100, 280)), qGray(first.pixel(100, 280)));
}

TEST_F(SliceViewFixture, OverlaysFollowTheirKindAndTheSlice)
{
    const auto document = open(vantorel::JawType::Mandible);
    std::unique_ptr<CrossSectionalViewController> cross = CrossSectionalViewController::create();
    std::unique_ptr<AxialViewController> axial = AxialViewController::create();
    ASSERT_TRUE(cross && axial);
    const auto bone = builder.cube(QStringLiteral("Bone"), 4.0);
    environment.document.getIndex().add(bone);

    // The cross-sectional measurement has a presenter in its own kind of view only; a bone has none.
    EXPECT_TRUE(cross->getOverlayManager()->findPresenter(document.crossSectionalMeasurement));
    EXPECT_FALSE(axial->getOverlayManager()->findPresenter(document.crossSectionalMeasurement));
    EXPECT_TRUE(axial->getOverlayManager()->findPresenter(document.axialMeasurement));
    EXPECT_FALSE(axial->getOverlayManager()->findPresenter(bone));
    // The panoramic view shows no 2D measurement, not even one made in it.
    View2dController panoramic(vantorel::SliceSetType::PanoramicXray);
    panoramic.setSliceSet(unitSlices(2));
    const auto madeThere = builder.measurement2D(QStringLiteral("Panoramic"), vantorel::SliceSetType::PanoramicXray,
                                                 Point(1, 1, 1), Point(3, 1, 1), 0.0);
    environment.document.getIndex().add(madeThere);
    EXPECT_FALSE(panoramic.getOverlayManager()->findPresenter(madeThere));
    EXPECT_FALSE(panoramic.getOverlayManager()->findPresenter(document.crossSectionalMeasurement));
    EXPECT_TRUE(panoramic.getOverlayManager()->findPresenter(document.upper.implant));

    // Specified implants are solid, the others hatched.
    const auto* upper =
        qobject_cast<ContourPresenter*>(axial->getOverlayManager()->findPresenter(document.upper.implant));
    const auto* lower =
        qobject_cast<ContourPresenter*>(axial->getOverlayManager()->findPresenter(document.lower.implant));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(ContourPresenter::SolidFill, upper->getFillStyle());
    EXPECT_EQ(ContourPresenter::HatchedFill, lower->getFillStyle());

    // Contours have the new frames before the controller's other listeners run; the measurement its range.
    std::vector<bool> framesSeen;
    QObject::connect(axial.get(), &View2dController::currentSliceChanged, [&]() {
        const auto& expected = axial->getSliceSet()->getFrames(axial->getCurrentSlice());
        framesSeen.push_back(upper->getSliceFrames().size() == expected.size() &&
                             upper->getSliceFrames().front().GetOrigin() == expected.front().GetOrigin());
    });
    auto* measurement = qobject_cast<ViewPanes::View2d::DistanceMeasurement2DPresenter*>(
        axial->getOverlayManager()->findPresenter(document.axialMeasurement));
    ASSERT_TRUE(measurement);
    axial->setCurrentSlice(16);
    EXPECT_TRUE(measurement->isShown());
    axial->setCurrentSlice(15);
    EXPECT_FALSE(measurement->isShown());
    EXPECT_EQ(std::vector<bool>({true, true}), framesSeen);
}

} // namespace

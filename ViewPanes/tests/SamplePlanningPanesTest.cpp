// The slice panes of the small sample planning, written by the sample tool's own writer and opened by the loader,
// as a person would see them.
#include "tools/make-sample-planning/SampleWriter.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Dom/Planning.h"
#include "Model/NavigationService.h"
#include "VekComponents/SliceSet.h"
#include "VekComponents/SliceSetFactory.h"
#include "VekComponents/internal/SliceMemory.h"
#include "VekComponents/internal/SliceSetBuilding.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/SliceViewData.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/TestOutput.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/TempDir.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "testsupport/views/SettingsFile.h"
#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceSet.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ViewPanes::View2d::View2dController;

// Pixel counts of one picture by colour class. The classes exclude one another, and a pixel that
// fits none, such as a dark grey, is counted nowhere, so the sum can stay below the picture size.
struct PaneCensus
{
    int black = 0;     // the bands and the air
    int bright = 0;    // bone
    int coloured = 0;  // outlines of the planned objects
    int indicator = 0; // the red orientation letters
};

// Puts a pixel in the first class that fits, so the order of the tests matters. (255, 0, 0) is an
// indicator although its spread of 255 would also make it coloured; (200, 30, 30) fails r > 200
// and becomes coloured with a spread of 170; (100, 100, 100) is a grey below 120 and is not
// counted.
PaneCensus census(const QImage& image)
{
    PaneCensus counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (r == 0 && g == 0 && b == 0)
                ++counts.black;
            else if (r == g && g == b && r >= 120)
                ++counts.bright;
            else if (r > 200 && g < 60 && b < 60)
                ++counts.indicator;
            else if (std::max({r, g, b}) - std::min({r, g, b}) > 40)
                ++counts.coloured;
        }
    }
    return counts;
}

// Sets up the globals and services the panes rely on, and gives the tests one 480 x 360 widget
// that the controllers use in turn.
class SamplePlanningPanes : public ::testing::Test
{
protected:
    SamplePlanningPanes() : m_version(QCoreApplication::applicationVersion())
    {
        // The application version is global. The initialiser list has already saved the old value
        // in m_version, and the destructor puts it back so that later tests see it unchanged.
        QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        widget.resize(480, 360);
    }
    ~SamplePlanningPanes() override
    {
        // The pool was given the address of a member, so the entry has to go before navigation is
        // destroyed.
        Core::ObjectsPool::getInstance().erase(&navigation);
        QCoreApplication::setApplicationVersion(m_version);
    }

    // Writes the sample into the temporary folder and loads it into the environment's document. A
    // failed write is reported here with the writer's message; a failed load only comes back as
    // false, so callers have to assert on the result.
    bool openSmallSample()
    {
        const QString path = QString::fromStdString(folder.file("small.vantorel").string());
        QString error;
        std::string head;
        if (!SamplePlanning::writeSamplePlanning(path, SamplePlanning::SampleSize::Small, false, error, head)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        const bool loaded = Loading::load(path, environment.document, std::make_shared<Core::Progress>(false));
        // The loader adds objects on its pool threads; the object index hears of them on this one.
        QCoreApplication::processEvents();
        return loaded;
    }

    // Attaches the controller to the shared widget just for the painting and detaches it
    // afterwards, so the next controller finds the widget free. The picture is also saved under
    // the given name.
    QImage grab(View2dController& controller, const QString& name)
    {
        controller.setViewWidget(&widget);
        QImage image(widget.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        // Emitting the widget's own paint signal with a painter on the image draws the pane
        // without a window being shown.
        emit widget.paint(painter);
        painter.end();
        controller.setViewWidget(nullptr);
        ViewPanesTests::savePicture(image, name);
        return image;
    }

    TestSupport::TempDir folder;
    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment environment;
    Model::NavigationService navigation;
    ViewPanes::ViewWidget widget;

private:
    QString m_version;
};

TEST_F(SamplePlanningPanes, AxialAndCrossSectionalPanesShowTheJawAndItsImplants)
{
    ASSERT_TRUE(openSmallSample());

    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial = ViewPanes::View2d::AxialViewController::create();
    ASSERT_TRUE(axial);
    const PaneCensus axialPane = census(grab(*axial, QStringLiteral("sample-axial")));
    // One twentieth of the 480 x 360 = 172800 pixels, that is 8640. The limits here are low floors
    // that prove each kind of content is present without fixing the exact drawing.
    EXPECT_GT(axialPane.black, 480 * 360 / 20);
    EXPECT_GT(axialPane.bright, 200);
    EXPECT_GT(axialPane.coloured, 50);
    EXPECT_GT(axialPane.indicator, 50);

    std::unique_ptr<ViewPanes::View2d::CrossSectionalViewController> cross =
        ViewPanes::View2d::CrossSectionalViewController::create();
    ASSERT_TRUE(cross);
    const PaneCensus crossPane = census(grab(*cross, QStringLiteral("sample-cross-sectional")));
    EXPECT_GT(crossPane.black, 480 * 360 / 20);
    EXPECT_GT(crossPane.bright, 100);
    EXPECT_GT(crossPane.coloured, 50);
    EXPECT_GT(crossPane.indicator, 50);
}

// Every slice of the three sets of the sample, made as the panes make them and asked for forwards and backwards
// under a budget of a few slices while the tasks run (so that most are given up and computed again), holds the
// very values of the slice the engine computes its own way, and its picture the very bytes made from those.
TEST_F(SamplePlanningPanes, EverySliceUnderATightBudgetEqualsTheEngineSliceBitForBit)
{
    // As bytes this is 0.1 * 1024 * 1024 = 104857.6, cut to 104857 in the check after each set.
    const double budgetMegabytes = 0.1;
    TestSupport::SettingsFile settings;
    // The budget is stored before the sample is opened and before a slice set is made, so it is in
    // place from the first slice on.
    settings.set(QStringLiteral("VekComponents"), QStringLiteral("SliceSetMemoryBudget"), budgetMegabytes);
    ASSERT_TRUE(openSmallSample());
    const std::optional<ViewPanes::View2d::SliceViewData> data = ViewPanes::View2d::SliceViewData::find(true);
    ASSERT_TRUE(data);
    const bool maxilla = environment.document.getPlanning() &&
                         environment.document.getPlanning()->getJawType() == vantorel::JawType::Maxilla;
    using Transfer = std::function<unsigned char(double)>;
    // One slice set with the function that turns its double values into picture bytes; the
    // panoramic set needs another one than the two plain sets.
    struct Kind
    {
        const char* name;
        std::unique_ptr<VekComponents::SliceSet> set;
        Transfer transfer;
    };
    using VekComponents::SliceSetFactory;
    const Transfer rounding = &vek::FilteredBitmap<vek::PixelFormat::UInt8>::RoundingTransfer;
    Kind kinds[] = {
        {"axial", SliceSetFactory::createAxial(data->imageBlock, data->origin, data->positionOffset, maxilla),
         rounding},
        {"cross-sectional",
         SliceSetFactory::createCrossSectional(data->imageBlock, data->origin, data->positionOffset,
                                               data->curve->GetPolyline()),
         rounding},
        {"panoramic",
         SliceSetFactory::createPanoramicXray(data->imageBlock, data->origin, data->positionOffset,
                                              data->curve->GetPolyline()),
         &VekComponents::Internal::xRayTransfer},
    };
    // The tasks start only now, with all three sets made, so from here on background work runs
    // alongside the requests of the loop.
    tasks->start();
    int compared = 0;
    for (Kind& kind : kinds) {
        VekComponents::SliceSet& set = *kind.set;
        std::vector<int> order;
        for (int index = 0; index < set.getCount(); ++index)
            order.push_back(index);
        // The way back starts with the last slice again: three slices give the order 0, 1, 2, 2,
        // 1, 0. Slices asked for early on the way forwards are thus asked for again at the end.
        for (int index = set.getCount() - 1; index >= 0; --index)
            order.push_back(index);
        for (const int index : order) {
            SCOPED_TRACE(std::string(kind.name) + " slice " + std::to_string(index));
            // The reference comes from the engine's own slice set inside the same object, so both
            // sides share block, origin and geometry.
            const vek::CachedBitmapSource& expected =
                set.getEngineSliceSet().GetSlice(static_cast<unsigned long>(index)).GetImage().GetSource();
            const vek::CachedBitmapSource& actual = set.getSlice(index).GetImage().GetSource();
            ASSERT_EQ(expected.GetSize(), actual.GetSize());
            ASSERT_EQ(expected.GetBufferSize(), actual.GetBufferSize());
            // The sizes are asserted first because memcmp reads the same length from both buffers.
            // Comparing bytes is stricter than comparing doubles: 0.0 and -0.0 would count as
            // different.
            ASSERT_EQ(0, std::memcmp(expected.GetBuffer(), actual.GetBuffer(), expected.GetBufferSize()));

            const VekComponents::SliceSet::Picture* picture = set.getFilteredImage(index);
            ASSERT_NE(nullptr, picture);
            const vek::SizePixels size = picture->GetSize();
            std::vector<unsigned char> bytes(size.GetNbPixels());
            // A row stride equal to the width packs the rows without padding, so byte n belongs to
            // pixel n of the value buffer.
            picture->WritePixels(reinterpret_cast<char*>(bytes.data()), bytes.size(), size.GetWidth());
            std::vector<unsigned char> expectedBytes(size.GetNbPixels());
            const auto* values = reinterpret_cast<const double*>(expected.GetBuffer());
            // The expected bytes are made from the engine's values, not from the slice under test,
            // so an error in either the values or the transfer shows up.
            for (std::size_t pixel = 0; pixel < expectedBytes.size(); ++pixel)
                expectedBytes[pixel] = kind.transfer(values[pixel]);
            ASSERT_EQ(expectedBytes, bytes);
            ++compared;
        }
        // Checked while all three sets are still alive, so slices kept for an earlier set cannot
        // be left out of the total by destroying that set.
        EXPECT_LE(VekComponents::Internal::SliceMemory::getInstance().getKeptBytes(),
                  static_cast<std::size_t>(budgetMegabytes * 1024 * 1024));
    }
    // Forty axial slices visited twice give 80 comparisons, so passing this limit takes slices of
    // another set as well. It also catches sets that come back empty, for which the loop would
    // check nothing.
    EXPECT_GT(compared, 2 * 40) << "every slice of the 40 axial ones and more";
}

} // namespace

/*
 * Loads a sample planning, exports an axial, a cross-sectional, a panoramic and a 3D pane as image
 * files and judges their pixels after reading them back. The order of steps carries the test: the
 * object index is filled and published before the panes are made, and the end undoes the steps
 * backwards. Slice panes are judged by their number of grey levels, the 3D pane by how much of its
 * middle is drawn.
 */
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/View2d/PanoramicViewController.h"
#include "ViewPanes/View3d/View3dController.h"

#include "Core/ObjectsPool.h"
#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "VekComponents/VekComponentsModule.h"
#include "VekComponents/ViewManipulator.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/ViewPanesModule.h"
#include "ViewPanes/ViewWidget.h"
#include "testsupport/TempDir.h"
#include "testsupport/views/PublishedTaskManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace {

QString samplePaneOutput(const char* pane)
{
    const QString folder = QStringLiteral(VIEWPANES_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/ViewPanesGL-SamplePlanningPanes-") + QLatin1String(pane) + QStringLiteral(".png");
}

// The grey levels inside the rectangle, counted per level.
std::set<int> greyLevels(const QImage& image, const QRect& area)
{
    std::set<int> levels;
    // Cutting to the image keeps pixel() in range. If the two do not meet, the loops do not run
    // and the empty set fails the caller's check for more than 8 levels.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            levels.insert(qGray(image.pixel(x, y)));
    return levels;
}

// The small sample opened as the shell opens a planning: the components and views modules started, the document
// and its services published, then the four panes made by their factories, the slice panes first.
TEST(SamplePlanningPanesGL, TheFourPanesShowTheSmallSample)
{
    TestSupport::PublishedTaskManager tasks;
    Model::Document document;
    Model::NavigationService navigation;
    std::vector<QObject*> published;
    // Remembers what it adds, in order, so the end of the test can take the services out backwards
    // while the objects still exist.
    const auto publish = [&published](QObject* service, const char* name) {
        Core::ObjectsPool::getInstance().add(service, QString::fromLatin1(name), false);
        published.push_back(service);
    };
    publish(&document, "Model::Document");
    publish(&navigation, "Model::NavigationService");

    VekComponentsModule components;
    ViewPanesModule views;
    bool started = false;
    components.onStart([&started](bool ok) { started = ok; });
    ASSERT_TRUE(started);
    // Set back to false, or the first module's answer would hide that the second gave none. The
    // flag is read right after onStart, so the answer must come before that call returns.
    started = false;
    views.onStart([&started](bool ok) { started = ok; });
    ASSERT_TRUE(started);

    TestSupport::TempDir folder("sample-panes");
    const std::filesystem::path copy = folder.file("planning.vantorel");
    std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
    ASSERT_TRUE(Loading::load(QString::fromStdString(copy.string()), document, std::make_shared<Core::Progress>(true)));
    auto objectIndex = std::make_unique<Model::ObjectIndex>(document.getIndex());
    auto selection = std::make_unique<Model::Selection::SelectionService>(*objectIndex);
    auto hovering = std::make_unique<Model::Selection::HoveringService>(*objectIndex);
    // The object index catches up with the document's index while events run. The loop stops as
    // soon as the sizes match and gives up after 100 rounds of at most 50 ms, about 5 seconds.
    for (int round = 0; round < 100 && objectIndex->size() < document.getIndex().size(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    publish(objectIndex.get(), "Model::ObjectIndex");
    publish(selection.get(), "Model::Selection::SelectionService");
    publish(hovering.get(), "Model::Selection::HoveringService");

    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial = ViewPanes::View2d::AxialViewController::create();
    std::unique_ptr<ViewPanes::View2d::CrossSectionalViewController> cross =
        ViewPanes::View2d::CrossSectionalViewController::create();
    std::unique_ptr<ViewPanes::View2d::PanoramicViewController> panoramic =
        ViewPanes::View2d::PanoramicViewController::create();
    ASSERT_TRUE(axial);
    ASSERT_TRUE(cross);
    ASSERT_TRUE(panoramic);
    auto view3d = std::make_unique<ViewPanes::View3d::View3dController>();

    // Raw pointers to controllers owned above. slices is the same controller seen as a slice pane;
    // it is null for the 3D pane, and that picks the check below.
    struct Pane
    {
        const char* name;
        ViewPanes::ViewController* controller;
        ViewPanes::View2d::View2dController* slices;
    };
    const std::vector<Pane> panes = {{"axial", axial.get(), axial.get()},
                                     {"cross-sectional", cross.get(), cross.get()},
                                     {"panoramic", panoramic.get(), panoramic.get()},
                                     {"3d", view3d.get(), nullptr}};
    std::vector<std::unique_ptr<ViewPanes::ViewWidget>> widgets;
    for (const Pane& pane : panes) {
        widgets.push_back(std::make_unique<ViewPanes::ViewWidget>());
        widgets.back()->resize(480, 360);
        pane.controller->setViewWidget(widgets.back().get());
    }
    view3d->getViewManipulator()->applyPredefinedOrientation(VekComponents::ViewManipulator::Front, QRect());

    for (const Pane& pane : panes) {
        const QString path = samplePaneOutput(pane.name);
        ASSERT_TRUE(pane.controller->exportToImage(path)) << pane.name;
        const QImage image(path);
        // A file that could not be read gives a null image of size 0 x 0, so this check covers
        // reading as well.
        ASSERT_EQ(QSize(480, 360), image.size()) << pane.name;
        if (pane.slices) {
            const QRect slice = pane.slices->getViewManipulator()->getViewSliceRect().toRect();
            EXPECT_GT(greyLevels(image, slice).size(), 8u) << pane.name << ": the scan, not one grey";
        } else {
            // The middle of the pane inspected here is 240 x 180 pixels, 43200 together, and more
            // than 8640 of them must differ from near white.
            int drawn = 0;
            int inspected = 0;
            for (int y = 90; y < 270; ++y)
                for (int x = 120; x < 360; ++x, ++inspected) {
                    const QRgb colour = image.pixel(x, y);
                    drawn += qRed(colour) > 250 && qGreen(colour) > 250 && qBlue(colour) > 250 ? 0 : 1;
                }
            EXPECT_GT(drawn, inspected / 5) << "the jaw in the middle of the 3D pane";
        }
    }

    // Controllers let go of their widgets first, then are destroyed while modules and services are
    // still there. The modules stop in the reverse of their start order, and the services go last,
    // those built on the object index before the index and the document.
    for (const Pane& pane : panes)
        pane.controller->setViewWidget(nullptr);
    view3d.reset();
    panoramic.reset();
    cross.reset();
    axial.reset();
    views.onStop();
    components.onStop();
    for (auto service = published.rbegin(); service != published.rend(); ++service)
        Core::ObjectsPool::getInstance().erase(*service);
}

} // namespace

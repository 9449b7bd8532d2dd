/*
 * Builds the surroundings the measurement tests run in and takes them down again. The base fixture
 * starts two modules, then publishes services, a usage trace and the main window in the
 * process-wide objects pool; its static accessors look the document, undo stack and indexes up
 * there again. The derived fixture adds a built document shown through an axial controller. A
 * derived fixture has to run the base SetUp first and the base TearDown last, so that its views
 * come after the services they may look up and go before them.
 */
#pragma once

#include "Actions/ActionsModule.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"
#include "Logger/LogLevel.h"
#include "MeasureTools/Cursors.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/Implant.h"
#include "Model/ModelModule.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/SelectionService.h"
#include "ShellUi/MainWindow.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"
#include "UsageTrace/UsageTrace.h"
#include "VekComponents/GeometrySlicer.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/View2dManipulator.h"
#include "ViewPanes/ViewWidget.h"
#include "testsupport/TempDir.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "vek/math3d/Point.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QCursor>
#include <QPixmap>
#include <QUndoStack>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace MeasureToolsTest {

using Point = vek::Point<double, 3>;

// The running application as far as the measurement tools need it: the model's and the actions' modules started,
// the views' services and both cursor sets published, a usage trace that records, and the main window (not shown)
// with its create-measurement action enabled, with settings and a cache folder of the test's own.
class ServicesFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The paths are process-wide, so they are redirected before the modules start; a module
        // reading them during its start already sees the test's folder.
        Core::Settings::getInstance().setFilePath(QString::fromStdString(m_dir.file("settings.ini").string()));
        Core::PathProvider::setCacheDirectoryPath(QString::fromStdString(m_dir.file("cache").string()));
        ASSERT_TRUE(started(m_model));
        ASSERT_TRUE(started(m_actions));
        // The list type is spelled out because the three pointers have different types, from which
        // a braced list could not be deduced.
        for (QObject* service : std::initializer_list<QObject*>{&m_filter, &m_cursors, &m_slicer})
            publish(service);
        // Created without a parent and added with true as the last argument, while the services
        // and the window, which the fixture owns, are added with false. TearDown therefore erases
        // the trace but does not delete it.
        auto* trace = new UsageTrace::UsageTrace(QStringLiteral("test"), nullptr);
        Core::ObjectsPool::getInstance().add(Core::ObjectsPool::Entry(trace, trace),
                                             QStringLiteral("UsageTrace::UsageTrace"), true);
        trace->setEnabled(true);
        window = std::make_unique<ShellUi::MainWindow>();
        Core::ObjectsPool::getInstance().add(window.get(), QStringLiteral("ShellUi::MainWindow"), false);
        window->getCreateMeasurementAction()->setEnabled(true);
        ViewPanes::Cursors::initialize();
        MeasureTools::Cursors::initialize();
    }

    void TearDown() override
    {
        // The document is closed while the window, the services and the modules still exist. A
        // test that never opened one skips this.
        if (document().isOpened()) {
            document().setClosing();
            document().setClosed();
        }
        // Erased before the reset: afterwards window.get() would be null and the pool would be
        // left with a pointer to a destroyed window.
        Core::ObjectsPool::getInstance().erase(window.get());
        window.reset();
        for (QObject* service : std::initializer_list<QObject*>{&m_slicer, &m_cursors, &m_filter})
            Core::ObjectsPool::getInstance().erase(service);
        // SetUp kept the trace in a local variable, so it is looked up again here.
        Core::ObjectsPool::getInstance().erase(UsageTrace::UsageTrace::getInstance());
        // The modules stop in the reverse of their starting order, after the published objects
        // have left the pool.
        m_actions.onStop();
        m_model.onStop();
        Core::PathProvider::setCacheDirectoryPath(QString());
        Core::Settings::getInstance().setFilePath(QString());
    }

public:
    // This and the next accessors dereference the pool's answer unchecked, so they need the object
    // to be in the pool, which holds between SetUp and TearDown.
    static Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }
    static QUndoStack& undoStack() { return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true); }
    static Model::ObjectIndex& objectIndex()
    {
        return *Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
    }
    static Model::Selection::SelectionService& selection()
    {
        return *Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    }
    // Membership in the document and in the object index are separate questions: during creation a
    // measurement is already in the object index after the first click, yet not in the document.
    static bool inDocument(const std::shared_ptr<Model::Item>& item) { return document().getIndex().contains(item); }
    static bool inObjectIndex(const std::shared_ptr<Model::Dom::Object>& object)
    {
        return objectIndex().contains(object);
    }

    // Same look and hot spot: copies of one cached cursor share their pixmap.
    static ::testing::AssertionResult sameCursor(const QCursor& actual, const QCursor& expected)
    {
        // Pixmaps are compared by cache key, that is by shared data and not by pixels. Two pixmaps
        // painted alike but separately would count as different.
        if (actual.shape() == expected.shape() && actual.pixmap().cacheKey() == expected.pixmap().cacheKey() &&
            actual.hotSpot() == expected.hotSpot())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "another cursor (shape " << actual.shape() << ")";
    }
    static const QCursor& measurementCursor() { return MeasureTools::Cursors::getMeasurementCursor(); }
    static const QCursor& forbiddenCursor() { return ViewPanes::Cursors::getForbiddenCursor(); }
    static const QCursor& arrowCursor() { return ViewPanes::Cursors::getArrowCursor(); }

    // The usage features logged while the fixture's recorder exists.
    QStringList features() const
    {
        // The recorder holds calls of other functions too, so they are filtered by name. value(0)
        // yields an empty string for a call without arguments instead of failing.
        QStringList names;
        for (const UsageAnalyticsCall& call : m_usage.calls()) {
            if (call.function == QLatin1String("logFeature"))
                names << call.arguments.value(0);
        }
        return names;
    }

protected:
    // The callback writes to a local variable by reference, so the module has to call it before
    // onStart returns. The result starts as false, so a callback that is not called counts as a
    // failed start.
    static bool started(Core::Module& module)
    {
        bool result = false;
        module.onStart([&result](bool success) { result = success; });
        return result;
    }
    static void publish(QObject* service)
    {
        Core::ObjectsPool::getInstance().add(service, QString::fromLatin1(service->metaObject()->className()), false);
    }

    // Members are destroyed in reverse order of declaration, so the folder outlives the modules,
    // and the modules outlive the services below them.
    TestSupport::TempDir m_dir{"measure-tools"};
    UsageAnalyticsRecorder m_usage;
    Model::ModelModule m_model;
    ActionsModule m_actions;
    TestSupport::PublishedTaskManager m_tasks;
    ViewPanes::HighlightableObjectsFilter m_filter;
    ViewPanes::CursorsCache m_cursors;
    VekComponents::GeometrySlicer m_slicer;

public:
    std::unique_ptr<ShellUi::MainWindow> window;
};

// The slice-view document of the view tests (a scan of 24 x 24 x 16 mm, two implants, an axial and a
// cross-sectional measurement) opened in an axial pane of 400 x 300 pixels.
class ToolsFixture : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // The content is built between setOpening and setOpened, the states a document passes
        // through when it is loaded.
        document().setOpening();
        built = builder.sliceViewDocument(document(), vantorel::JawType::Mandible);
        document().setOpened(true);
        widget.resize(400, 300);
        axial = ViewPanes::View2d::AxialViewController::create();
        ASSERT_TRUE(axial);
        axial->setViewWidget(&widget);
        // Tests derive mouse positions from this rectangle; an empty one would collapse them to
        // one point.
        ASSERT_FALSE(sliceRect().isEmpty());
    }

    void TearDown() override
    {
        // The controller is null if SetUp stopped early. Otherwise it lets go of the widget and is
        // destroyed before the base closes the document it shows.
        if (axial)
            axial->setViewWidget(nullptr);
        axial.reset();
        ServicesFixture::TearDown();
    }

public:
    QRectF sliceRect() const { return axial->getViewManipulator()->getViewSliceRect(); }
    double currentSlicePosition() const { return axial->getSliceSet()->getPosition(axial->getCurrentSlice()); }
    // The height of the current slice's plane (the axial frames lie at one z).
    double currentSliceZ() const
    {
        return axial->getSliceSet()->getFrames(axial->getCurrentSlice()).front().GetOrigin()[2];
    }

    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::SliceViewDocument built;
    // Declared before the controller, so that the widget is destroyed after it.
    ViewPanes::ViewWidget widget;
    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial;
};

} // namespace MeasureToolsTest

/*
 * Drives the module through start, restart and stop against the process-wide objects pool, and
 * checks which services it puts there and takes out again. The fixture publishes a document before
 * a test body runs, because the module connects to it on start, and withdraws it afterwards.
 * Results come back through callbacks, which the tests expect to have run by the time the call
 * returns. One test checks that a cache already in the pool is reused, and another that closing
 * the document clears the slicer's cache through the event loop.
 */
#include "ViewPanes/ViewPanesModule.h"

#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Surface.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/CreationToolFactory.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/views/DocumentBuilder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks a service up by its type alone. The tests compare the result with null to tell that a
// service is absent, so they depend on a missing one coming back as null here.
template <class T> T* published()
{
    return Core::ObjectsPool::getInstance().find<T>(false);
}

// The document the module connects to, published for one test.
class ViewPanesModuleFixture : public ::testing::Test
{
protected:
    ViewPanesModuleFixture()
    {
        Core::ObjectsPool::getInstance().add(&document, QStringLiteral("Model::Document"), false);
    }
    // The destructor body runs before the members are destroyed, so the pool loses its pointer
    // while the document still exists.
    ~ViewPanesModuleFixture() override { Core::ObjectsPool::getInstance().erase(&document); }

    // The callback writes to locals by reference, so it has to run before onStart returns.
    // Counting the calls catches a callback that never ran as well as one that ran twice.
    bool start(ViewPanesModule& module)
    {
        bool result = false;
        int calls = 0;
        module.onStart([&](bool ok) {
            result = ok;
            ++calls;
        });
        EXPECT_EQ(1, calls);
        return result;
    }

    Model::Document document;
};

TEST_F(ViewPanesModuleFixture, StartPublishesTheViewServicesAndStopTakesThemOut)
{
    // Created before the module, so that the capture spans the module's whole life, its destructor
    // included.
    TestSupport::LogCapture4cplus log;
    {
        ViewPanesModule module;
        ASSERT_TRUE(start(module));
        EXPECT_NE(nullptr, published<ViewPanes::CreationToolFactory>());
        EXPECT_NE(nullptr, published<ViewPanes::ObjectToolFactory>());
        EXPECT_NE(nullptr, published<VekComponents::GeometrySlicer>());
        ViewPanes::HighlightableObjectsFilter* filter = published<ViewPanes::HighlightableObjectsFilter>();
        ASSERT_NE(nullptr, filter);
        // The filter is asked by class name taken from the meta object, so a renamed class keeps
        // the test in step.
        for (const char* name : {Model::Dom::Abutment::staticMetaObject.className(),
                                 Model::Dom::DistanceMeasurement2D::staticMetaObject.className(),
                                 Model::Dom::DistanceMeasurement3D::staticMetaObject.className(),
                                 Model::Dom::FixationScrew::staticMetaObject.className(),
                                 Model::Dom::Implant::staticMetaObject.className(),
                                 Model::Dom::RestorativeSpace::staticMetaObject.className()})
            EXPECT_TRUE(filter->isHighlightable(name)) << name;
        for (const char* name :
             {Model::Dom::Bone::staticMetaObject.className(), Model::Dom::Nerve::staticMetaObject.className()})
            EXPECT_FALSE(filter->isHighlightable(name)) << name;
        ViewPanes::CursorsCache* cursors = published<ViewPanes::CursorsCache>();
        ASSERT_NE(nullptr, cursors);
        for (const char* name : {"Arrow standard cursor", ":/Cursors/BrightnessContrast.png", ":/Cursors/Forbidden.png",
                                 ":/Cursors/Pan.svg", ":/Cursors/Rotate.svg", ":/Cursors/Zoom.svg",
                                 ":/Cursors/ZoomIn.svg", ":/Cursors/ZoomOut.svg"}) {
            // Reset for each name, since a hit is reported only through this flag and an earlier
            // hit must not hide a miss.
            bool found = false;
            cursors->find(QString::fromLatin1(name), &found);
            EXPECT_TRUE(found) << name;
        }
        EXPECT_TRUE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(QStringLiteral("RM-4")));

        bool restarted = false;
        module.onRestart([&restarted](bool ok) { restarted = ok; });
        EXPECT_TRUE(restarted);
        module.onStop();
        EXPECT_EQ(nullptr, published<ViewPanes::CreationToolFactory>());
        EXPECT_EQ(nullptr, published<ViewPanes::CursorsCache>());
        EXPECT_EQ(nullptr, published<ViewPanes::HighlightableObjectsFilter>());
        EXPECT_EQ(nullptr, published<ViewPanes::ObjectToolFactory>());
        EXPECT_EQ(nullptr, published<VekComponents::GeometrySlicer>());
    }
    // Checked after the inner block, when the module has been destroyed as well as stopped.
    EXPECT_FALSE(UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(QStringLiteral("RM-4")));

    // A match of rfind at position 0 means the message begins with the prefix, so lines logged by
    // other components are dropped. The comparison then fixes both the order and the number: a
    // restart logs its own pair, not a stop and a start.
    std::vector<std::string> words;
    for (const std::string& message : log.messages())
        if (message.rfind("ViewPanesModule: ", 0) == 0)
            words.push_back(message);
    EXPECT_EQ((std::vector<std::string>{"ViewPanesModule: starting.", "ViewPanesModule: started.",
                                        "ViewPanesModule: restarting.", "ViewPanesModule: restarted.",
                                        "ViewPanesModule: stopping.", "ViewPanesModule: stopped."}),
              words);
}

TEST_F(ViewPanesModuleFixture, ACursorsCachePublishedBeforeIsKeptAndFilled)
{
    // Declared before the module, so it outlives it. The address check shows that the module did
    // not publish a second cache, and the lookup of the pan cursor that it filled this one.
    ViewPanes::CursorsCache own;
    Core::ObjectsPool::getInstance().add(&own, QStringLiteral("ViewPanes::CursorsCache"), false);
    ViewPanesModule module;
    ASSERT_TRUE(start(module));
    EXPECT_EQ(&own, published<ViewPanes::CursorsCache>());
    bool found = false;
    own.find(QStringLiteral(":/Cursors/Pan.svg"), &found);
    EXPECT_TRUE(found);
    module.onStop();
}

TEST_F(ViewPanesModuleFixture, ClosingTheDocumentEmptiesTheSlicersCacheOnceTheEventLoopRan)
{
    document.setOpening();
    document.setOpened(true);
    ViewPanesModule module;
    ASSERT_TRUE(start(module));
    VekComponents::GeometrySlicer* slicer = published<VekComponents::GeometrySlicer>();
    ASSERT_NE(nullptr, slicer);
    TestViews::DocumentBuilder builder;
    const auto bone = builder.cube(QStringLiteral("bone"), 2.0);
    // The same sources serve as the key for creating the entry and for the later lookups.
    const VekComponents::GeometrySlicer::GeometrySources sources = bone->getGeometrySources();
    slicer->createCache(sources);
    // Proves that the entry exists, as a null result at the end would otherwise mean nothing.
    ASSERT_NE(nullptr, slicer->findCachedSubtree(sources));

    document.setClosing();
    document.setClosed();
    EXPECT_NE(nullptr, slicer->findCachedSubtree(sources)) << "the handler is queued";
    // Delivers the queued handler. Several rounds leave room for a handler that posts further
    // events.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(nullptr, slicer->findCachedSubtree(sources));
    module.onStop();
}

} // namespace

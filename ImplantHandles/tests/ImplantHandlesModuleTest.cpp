/*
 * Checks when the module makes the editing tool available to the views. The fixture puts a tool
 * factory into the objects pool, the module registers with it when started, and the tests then ask
 * the factory for tools and see whether they get one. The factory has to be in the pool before the
 * module starts and stay there until it has stopped.
 */
#include "ToolFixture.h"

#include "ImplantHandles/ImplantHandlesModule.h"
#include "ViewPanes/ObjectToolFactory.h"
#include "testsupport/LogCapture4cplus.h"

namespace ImplantHandlesTest {
namespace {

using ViewPanes::ObjectToolFactory;

// The module between the views' tool factory and the tools it makes for the selected implant or fixation
// screw.
class ImplantHandlesModuleTest : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        Core::ObjectsPool::getInstance().add(&factory, QStringLiteral("ViewPanes::ObjectToolFactory"), false);
        addStraightCurve();
        implant = addImplant(placement(Point(10, -2, 5)));
        fixationScrew = addFixationScrew(placement(Point(30, -2, 5)));
    }
    // The pool refers to a member of this fixture, so the entry is taken out while the factory
    // still exists.
    void TearDown() override
    {
        Core::ObjectsPool::getInstance().erase(&factory);
        ToolFixture::TearDown();
    }

    // Which of implant and fixation screw get a tool of the selection mode, and none of the hover mode.
    std::pair<bool, bool> toolsOffered()
    {
        EXPECT_FALSE(factory.createTool(implant, controller, ObjectToolFactory::Hover));
        const auto forImplant = factory.createTool(implant, controller, ObjectToolFactory::Selection);
        const auto forScrew = factory.createTool(fixationScrew, controller, ObjectToolFactory::Selection);
        EXPECT_TRUE(!forImplant || qobject_cast<ImplantHandles::SelectedImplantEditingTool*>(forImplant.get()));
        EXPECT_TRUE(!forScrew || qobject_cast<ImplantHandles::SelectedImplantEditingTool*>(forScrew.get()));
        return {forImplant != nullptr, forScrew != nullptr};
    }

    static bool started(Core::Module& module, bool restart)
    {
        bool result = false;
        int calls = 0;
        // Captures local variables by reference, so the module has to report before onStart or
        // onRestart returns. Counting the calls makes a missing or repeated report a failure as
        // well.
        const auto finished = [&](bool success) {
            result = success;
            ++calls;
        };
        if (restart)
            module.onRestart(finished);
        else
            module.onStart(finished);
        return result && calls == 1;
    }

    ObjectToolFactory factory;
    std::shared_ptr<Model::Dom::Implant> implant;
    std::shared_ptr<Model::Dom::FixationScrew> fixationScrew;
};

TEST_F(ImplantHandlesModuleTest, OffersTheToolForImplantsAndFixationScrewsWhileStarted)
{
    ImplantHandlesModule module;
    EXPECT_EQ(toolsOffered(), std::make_pair(false, false));
    TestSupport::LogCapture4cplus log;

    ASSERT_TRUE(started(module, false));
    EXPECT_EQ(toolsOffered(), std::make_pair(true, true));
    ASSERT_TRUE(started(module, false)) << "a second start";
    // One message for each of the two classes, implant and fixation screw: the second start finds
    // both registered and is refused, yet still reports success.
    EXPECT_EQ(
        log.find("ObjectToolFactory: trying to register factory function for already existing class name!").size(), 2u);
    ASSERT_TRUE(started(module, true));
    EXPECT_EQ(toolsOffered(), std::make_pair(true, true)) << "a restart changes nothing";

    module.onStop();
    // The refused registrations of the second start left nothing extra behind, so two starts need
    // no second stop.
    EXPECT_EQ(toolsOffered(), std::make_pair(false, false)) << "one stop takes both registrations back";
    EXPECT_FALSE(log.contains("ObjectToolFactory: trying to unregister"));

    std::vector<std::string> words;
    for (const auto& line : log.find("ImplantHandlesModule: "))
        words.push_back(line.message);
    EXPECT_EQ(words, (std::vector<std::string>{"ImplantHandlesModule: starting.", "ImplantHandlesModule: started.",
                                               "ImplantHandlesModule: starting.", "ImplantHandlesModule: started.",
                                               "ImplantHandlesModule: restarting.", "ImplantHandlesModule: restarted.",
                                               "ImplantHandlesModule: stopping.", "ImplantHandlesModule: stopped."}));
}

TEST_F(ImplantHandlesModuleTest, NoToolWithoutAVisiblePanoramicCurve)
{
    ImplantHandlesModule module;
    ASSERT_TRUE(started(module, false));
    // The curve is hidden, not removed, and the module stays registered: the factory still reaches
    // the tool's creation, which yields none.
    for (const auto& item : document().getIndex()) {
        if (auto* curve = qobject_cast<Model::Dom::PanoramicCurve*>(item.get()))
            curve->setVisible(false);
    }
    EXPECT_EQ(toolsOffered(), std::make_pair(false, false));
    module.onStop();
}

} // namespace
} // namespace ImplantHandlesTest

/*
 * Checks what starting, restarting and stopping ActionsModule does to the objects pool and the
 * log, and how long its message dialog template stays registered. The fixture runs the model
 * module around each of its tests, because the undo manager looks up the document when it is
 * built. The dialog test does without the fixture and never starts the module, since constructing
 * the object is enough there.
 */
#include "Actions/ActionsModule.h"
#include "Actions/CommandFactory.h"
#include "Actions/Commands/DeleteCommand.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Model/Dom/Implant.h"
#include "Model/ModelModule.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "testsupport/LogCapture4cplus.h"

#include <gmock/gmock.h>

#include <QPointer>

#include <string>
#include <vector>

namespace {

Core::ObjectsPool& pool()
{
    return Core::ObjectsPool::getInstance();
}

// Turns the callback of onStart into a return value. The callback writes to a local variable, so
// it has to run before onStart returns; a module that does not call back counts as failed.
bool start(Core::Module& module)
{
    bool result = false;
    module.onStart([&result](bool success) { result = success; });
    return result;
}

// A new model module is started before each test and stopped after it, so every test begins with
// its own document. The assertion in SetUp keeps the test body from running if that start fails.
class ActionsModuleTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(start(m_model)); }
    void TearDown() override { m_model.onStop(); }

private:
    Model::ModelModule m_model;
};
using ActionsModuleLife = ActionsModuleTest;

// One module is followed through start, restart and stop, so the later checks depend on the state
// the earlier steps left.
TEST_F(ActionsModuleLife, PublishesTheServicesAndRegistersEveryCommand)
{
    TestSupport::LogCapture4cplus log;
    ActionsModule module;
    ASSERT_TRUE(start(module));

    // With false as its second argument find returns null for a missing entry, so absence can be
    // tested here and after the stop.
    EXPECT_NE(pool().find("Actions::CommandFactory", false), nullptr);
    EXPECT_NE(pool().find("Actions::UndoManager", false), nullptr);
    std::vector<std::string> registrations;
    for (const std::string& message : log.messages()) {
        // rfind with position 0 matches only at the beginning of the message, so it serves as a
        // starts-with test.
        if (message.rfind("CommandFactory: registering", 0) == 0)
            registrations.push_back(message);
    }
    // The log shows type names in the mangled form GCC and Clang use, where each part follows its
    // length: 7 for Actions, 8 for Commands, then for example 10 for NewCommand, and E closes the
    // nested name. A renamed command class therefore changes the number as well as the text.
    const std::string prefix = "CommandFactory: registering command \"N7Actions8Commands";
    const std::vector<std::string> expected = {
        prefix + "10NewCommandE\" for objects \"Model::Dom::Object\"",
        prefix + "15NewScrewCommandE\" for objects \"Model::Dom::Screw\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::Abutment\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::DistanceMeasurement3D\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::FixationScrew\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::Implant\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::RestorativeSpace\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::VantorelGuide\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::DistanceMeasurement2D\"",
        prefix + "13DeleteCommandE\" for objects \"Model::Dom::Tube\"",
        prefix + "24SetScrewTransformCommandE\" for objects \"Model::Dom::FixationScrew\"",
        prefix + "24SetScrewTransformCommandE\" for objects \"Model::Dom::Implant\"",
        prefix + "24SetScrewTransformCommandE\" for objects \"Model::Dom::Screw\"",
        prefix + "26SetSurfaceTransformCommandE\" for objects \"Model::Dom::Surface\"",
        prefix + "20SetVisibilityCommandE\" for objects \"Model::Dom::Object\"",
        prefix + "17SetOpacityCommandE\" for objects \"Model::Dom::Object\"",
        prefix + "36SetDistanceMeasurement3DPointCommandE\" for objects \"Model::Dom::DistanceMeasurement3D\"",
        prefix + "36SetDistanceMeasurement2DPointCommandE\" for objects \"Model::Dom::DistanceMeasurement2D\"",
    };
    // Whole vectors are compared, so order and repeats count too: a command registered anew must
    // be entered above at the place where the module registers it.
    EXPECT_EQ(registrations, expected);
    EXPECT_TRUE(log.contains("ActionsModule: starting."));
    EXPECT_TRUE(log.contains("ActionsModule: started."));

    log.clear();
    bool restarted = false;
    module.onRestart([&restarted](bool success) { restarted = success; });
    EXPECT_TRUE(restarted);
    // ElementsAre allows no further messages, which shows that a restart does not register the
    // commands a second time.
    EXPECT_THAT(log.messages(), testing::ElementsAre("ActionsModule: restarting.", "ActionsModule: restarted."));

    module.onStop();
    EXPECT_EQ(pool().find("Actions::CommandFactory", false), nullptr);
    EXPECT_EQ(pool().find("Actions::UndoManager", false), nullptr);
    EXPECT_TRUE(log.contains("ActionsModule: stopped."));
}

TEST_F(ActionsModuleLife, ServicesAlreadyInThePoolStayInUse)
{
    auto* factory = new Actions::CommandFactory;
    auto* undoManager = new Actions::UndoManager;
    ASSERT_TRUE(pool().add(factory, "Actions::CommandFactory", true));
    ASSERT_TRUE(pool().add(undoManager, "Actions::UndoManager", true));
    // A QPointer turns null when its object is destroyed, so the two can be checked after the stop
    // without touching freed memory.
    QPointer<QObject> watchedFactory(factory);
    QPointer<QObject> watchedManager(undoManager);
    {
        ActionsModule module;
        ASSERT_TRUE(start(module));
        EXPECT_EQ(pool().find("Actions::CommandFactory", false), factory);
        EXPECT_EQ(pool().find("Actions::UndoManager", false), undoManager);
        // The null pointer leaves only the static type Implant to look up. The extra parentheses
        // keep the preprocessor from splitting the macro argument at the comma between the
        // template arguments.
        EXPECT_TRUE((factory->isRegistered<Actions::Commands::DeleteCommand, Model::Dom::Implant>(nullptr)))
            << "the registrations went into the factory that was there";
        module.onStop();
    }
    EXPECT_EQ(watchedFactory, nullptr) << "the stop erases them all the same";
    EXPECT_EQ(watchedManager, nullptr);
}

TEST(ActionsModule, TheGuideDialogIsRegisteredWhileAModuleObjectExists)
{
    const auto registered = [] {
        return UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(QStringLiteral("RM-2"));
    };
    // Checked before and after the block, so that the registration can only come from the module
    // object living inside it.
    EXPECT_FALSE(registered());
    {
        ActionsModule module;
        ASSERT_TRUE(registered());
        // The template is taken out by value, so the checks below work on a copy of the registered
        // entry.
        const UiCommons::MessageDialogTemplate dialog =
            UiCommons::MessageDialogTemplate::getRegisteredTemplates().value(QStringLiteral("RM-2"));
        EXPECT_EQ(dialog.icon, QMessageBox::Question);
        EXPECT_TRUE(dialog.title.isEmpty());
        EXPECT_EQ(dialog.text, QStringLiteral("When adjusting the implants, the VANTOREL Guide design will be deleted "
                                              "because it will no longer fit your planning.<br><br>Are you sure you "
                                              "want to continue?"));
        EXPECT_EQ(dialog.buttons[0].text, QStringLiteral("Continue editing"));
        EXPECT_EQ(dialog.buttons[0].role, QMessageBox::AcceptRole);
        EXPECT_EQ(dialog.buttons[1].text, QStringLiteral("Cancel"));
        EXPECT_EQ(dialog.buttons[1].role, QMessageBox::RejectRole);
        // An empty text in the third place shows that the dialog offers just the two choices
        // above.
        EXPECT_TRUE(dialog.buttons[2].text.isEmpty());
    }
    EXPECT_FALSE(registered());
}

} // namespace

/*
 * Checks the controllers behind the left toolbar and the clipping mode buttons by operating the
 * buttons of a published main window and watching button states and signals. The fixtures create
 * only the window; each test builds its controller itself, because several must prepare a button
 * beforehand. The toolbar controller takes no arguments and works on the published window's
 * buttons, so that window has to exist first. The clipping controller is handed its widget.
 */
#include "ShellUi/ClippingModeWidget.h"
#include "ShellUi/ClippingModeWidgetController.h"
#include "ShellUi/LeftToolbarController.h"
#include "ShellUi/MainWindow.h"

#include "ShellUiTestEnvironment.h"

#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

using ShellUi::LeftToolbarController;

class LeftToolbarControllerTest : public testing::Test
{
protected:
    QToolButton* button(LeftToolbarController::ToolType type) const
    {
        const ShellUi::MainWindow& window = published.window;
        // A type outside these four makes at() throw, so a new tool type must be added here before
        // a test can ask for its button.
        const std::map<LeftToolbarController::ToolType, QToolButton*> buttons = {
            {LeftToolbarController::Selection, window.getSelectionButton()},
            {LeftToolbarController::Panning, window.getPanningButton()},
            {LeftToolbarController::Rotation, window.getRotationButton()},
            {LeftToolbarController::Zooming, window.getZoomingButton()}};
        return buttons.at(type);
    }
    int checkedCount() const
    {
        int count = 0;
        // Relies on the four tool types having the values 0 to 3.
        for (int type = 0; type < 4; ++type)
            count += button(LeftToolbarController::ToolType(type))->isChecked() ? 1 : 0;
        return count;
    }

    ShellUiTest::PublishedWindow published;
};

TEST_F(LeftToolbarControllerTest, SelectionIsCheckedAfterConstruction)
{
    // Starting with another button checked shows that the constructor really resets the choice,
    // and does not merely find Selection already checked.
    button(LeftToolbarController::Zooming)->setChecked(true);
    LeftToolbarController controller;
    EXPECT_TRUE(button(LeftToolbarController::Selection)->isChecked());
    // A count of one proves that Zooming was unchecked when Selection was checked.
    EXPECT_EQ(checkedCount(), 1);
    EXPECT_EQ(controller.getCurrentTool(), LeftToolbarController::Selection);

    controller.switchToTool(LeftToolbarController::Panning);
    EXPECT_EQ(controller.getCurrentTool(), LeftToolbarController::Panning);
    EXPECT_EQ(checkedCount(), 1);
}

TEST_F(LeftToolbarControllerTest, EachToolSetShowsItsButtons)
{
    LeftToolbarController controller;
    struct Case
    {
        LeftToolbarController::ToolSetType set;
        bool rotationShown;
    };
    // The order matters, as one controller goes through all the sets: rotation is hidden coming
    // from both sets that include the 3D view, and has to come back each time.
    for (const Case& c :
         {Case{LeftToolbarController::View3dAndView2d, true}, Case{LeftToolbarController::View2dOnly, false},
          Case{LeftToolbarController::View3dOnly, true}, Case{LeftToolbarController::View2dOnly, false},
          Case{LeftToolbarController::View3dAndView2d, true}}) {
        controller.showTools(c.set);
        for (int type = 0; type < 4; ++type) {
            // Only the rotation button depends on the set; the other three are expected in every
            // one.
            const bool shown = type != LeftToolbarController::Rotation || c.rotationShown;
            const QToolButton* tool = button(LeftToolbarController::ToolType(type));
            // isHidden() reflects explicit hiding only, whereas isVisible() would also be false
            // whenever the window itself is not on screen.
            EXPECT_EQ(!tool->isHidden(), shown) << "set " << c.set << ", tool " << type;
            EXPECT_EQ(tool->isEnabled(), shown) << "set " << c.set << ", tool " << type;
        }
    }
}

TEST_F(LeftToolbarControllerTest, AClickIsReportedAndChangesNoOtherButton)
{
    LeftToolbarController controller;
    QSignalSpy clicked(&controller, &LeftToolbarController::toolClicked);
    button(LeftToolbarController::Zooming)->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<LeftToolbarController::ToolType>(), LeftToolbarController::Zooming);
    // Two buttons may thus be checked for a while after a click. Moving the check is the work of
    // switchToTool, not of the click.
    EXPECT_TRUE(button(LeftToolbarController::Selection)->isChecked()) << "the controller does not answer a click";
}

TEST_F(LeftToolbarControllerTest, HidingOneToolDisablesItAndKeepsTheCheckedOne)
{
    LeftToolbarController controller;
    controller.switchToTool(LeftToolbarController::Rotation);
    controller.setToolVisible(LeftToolbarController::Rotation, false);
    EXPECT_TRUE(button(LeftToolbarController::Rotation)->isHidden());
    EXPECT_FALSE(button(LeftToolbarController::Rotation)->isEnabled());
    // Hiding does not choose another tool: Rotation stays current although its button can no
    // longer be used, so a caller that wants a different tool must switch to it.
    EXPECT_EQ(controller.getCurrentTool(), LeftToolbarController::Rotation);
    controller.setToolVisible(LeftToolbarController::Rotation, true);
    EXPECT_FALSE(button(LeftToolbarController::Rotation)->isHidden());
    EXPECT_TRUE(button(LeftToolbarController::Rotation)->isEnabled());
}

TEST_F(LeftToolbarControllerTest, AButtonThatCannotBeCheckedReportsNoClick)
{
    // Done before the controller is built, so the controller meets a button that was never
    // checkable in its lifetime.
    button(LeftToolbarController::Panning)->setCheckable(false);
    LeftToolbarController controller;
    QSignalSpy clicked(&controller, &LeftToolbarController::toolClicked);
    button(LeftToolbarController::Panning)->click();
    // A QToolButton emits its own clicked signal even when it is not checkable, so the silence
    // here comes from the controller.
    EXPECT_EQ(clicked.count(), 0);
}

using LeftToolbarControllerDeathTest = LeftToolbarControllerTest;

// GoogleTest runs suites whose names end in DeathTest before the others. The statement runs in a
// child process, so the abort does not end the test program, and the expected text must match the
// controller's message to the letter; type 2 is Rotation.
TEST_F(LeftToolbarControllerDeathTest, SwitchingToAButtonThatCannotBeCheckedIsFatal)
{
    LeftToolbarController controller;
    // Changed only after construction, so that the switch is what fails and not the constructor.
    button(LeftToolbarController::Rotation)->setCheckable(false);
    EXPECT_DEATH(controller.switchToTool(LeftToolbarController::Rotation),
                 "LeftToolbarController: cannot switch to non-checkeable tool type 2");
}

class ClippingModeWidgetControllerTest : public testing::Test
{
protected:
    QToolButton* axial() const { return published.window.getClippingModeWidget()->getAxialClippingModeButton(); }
    QToolButton* crossSectional() const
    {
        return published.window.getClippingModeWidget()->getCrossSectionalClippingModeButton();
    }

    ShellUiTest::PublishedWindow published;
};

TEST_F(ClippingModeWidgetControllerTest, ConstructionClearsAModeLeftByThePreviousDocument)
{
    // Stands for a mode still active when the controller is created; the button is checked before
    // anything listens to it.
    axial()->setChecked(true);
    ShellUi::ClippingModeWidgetController controller(published.window.getClippingModeWidget());
    EXPECT_FALSE(axial()->isChecked());
    EXPECT_FALSE(crossSectional()->isChecked());
    EXPECT_EQ(axial()->text(), QStringLiteral("Axial"));
    EXPECT_EQ(crossSectional()->text(), QStringLiteral("Cross-sectional"));
}

TEST_F(ClippingModeWidgetControllerTest, SwitchingModesReportsTheOldModesEndFirst)
{
    ShellUi::ClippingModeWidgetController controller(published.window.getClippingModeWidget());
    // Both signals write to one list, because the order between them is the point and two separate
    // spies would not show it.
    QStringList reports;
    QObject::connect(&controller, &ShellUi::ClippingModeWidgetController::axialClippingModeToggled,
                     [&reports](bool active) { reports << QStringLiteral("axial %1").arg(active); });
    QObject::connect(&controller, &ShellUi::ClippingModeWidgetController::crossSectionalClippingModeToggled,
                     [&reports](bool active) { reports << QStringLiteral("cross %1").arg(active); });
    // Five clicks give six reports. The first starts axial, the second ends axial and starts
    // cross-sectional, the third ends that and leaves no mode active, and the last two turn axial
    // on and off.
    axial()->click();
    crossSectional()->click();
    crossSectional()->click();
    axial()->click();
    axial()->click();
    EXPECT_EQ(reports, (QStringList{"axial 1", "axial 0", "cross 1", "cross 0", "axial 1", "axial 0"}));
    EXPECT_FALSE(axial()->isChecked());
    EXPECT_FALSE(crossSectional()->isChecked());
}

TEST_F(ClippingModeWidgetControllerTest, SwitchingFromCrossSectionalToAxialEndsTheCrossSectionalModeFirst)
{
    ShellUi::ClippingModeWidgetController controller(published.window.getClippingModeWidget());
    QStringList reports;
    QObject::connect(&controller, &ShellUi::ClippingModeWidgetController::axialClippingModeToggled,
                     [&reports](bool active) { reports << QStringLiteral("axial %1").arg(active); });
    QObject::connect(&controller, &ShellUi::ClippingModeWidgetController::crossSectionalClippingModeToggled,
                     [&reports](bool active) { reports << QStringLiteral("cross %1").arg(active); });
    crossSectional()->click();
    axial()->click();
    // The opposite direction needs its own test: a controller that always handled axial first
    // would pass the one above, but would report "axial 1" before "cross 0" here.
    EXPECT_EQ(reports, (QStringList{"cross 1", "cross 0", "axial 1"}));
    EXPECT_TRUE(axial()->isChecked());
    EXPECT_FALSE(crossSectional()->isChecked());
}

} // namespace

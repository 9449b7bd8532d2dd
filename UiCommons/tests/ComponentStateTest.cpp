/*
 * Checks a pair of enabled and visible flags that trades places with those of an action or a
 * widget: after a swap the target has the state's flags and the state has the target's old ones,
 * so a second swap undoes the first.
 */
#include "UiCommons/ComponentState.h"

#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ComponentState, SwappingAnActionTwiceRestoresBoth)
{
    QAction action(QStringLiteral("Save"), nullptr);
    UiCommons::ComponentState state(false, true);
    state.swap(&action);
    EXPECT_FALSE(action.isEnabled());
    EXPECT_TRUE(action.isVisible());
    EXPECT_TRUE(state.isEnabled());
    EXPECT_TRUE(state.isVisible());

    state.swap(&action);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_FALSE(state.isEnabled()) << "the state holds the flags it was created with again";
    EXPECT_TRUE(state.isVisible());
}

TEST(ComponentState, WidgetVisibilityIsItsOwnHiddenFlag)
{
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->show(); // clears its own hidden flag; the parent stays hidden
    ASSERT_FALSE(child->isHidden());
    ASSERT_FALSE(parent.isVisible());

    // The state takes over the child's own flag, not its visibility on screen, which is false
    // under a hidden parent; otherwise the second swap would leave the child hidden.
    UiCommons::ComponentState state(true, false);
    state.swap(child);
    EXPECT_TRUE(child->isHidden()) << "hidden explicitly";
    EXPECT_TRUE(state.isVisible()) << "a child of a hidden parent counts as visible";

    state.swap(child);
    EXPECT_FALSE(child->isHidden());
    EXPECT_FALSE(parent.isVisible()) << "the parent is not shown";
    EXPECT_FALSE(state.isVisible());
}

TEST(ComponentState, SwappingEqualFlagsChangesNothing)
{
    QAction action(QStringLiteral("Approve"), nullptr);
    UiCommons::ComponentState state(true, true);
    state.swap(&action);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isVisible());
    EXPECT_TRUE(state.isEnabled());
    EXPECT_TRUE(state.isVisible());

    QWidget parent;
    auto* widget = new QWidget(&parent);
    widget->setEnabled(false);
    // A new widget starts out hidden; showing it makes its flags equal to the state's, disabled
    // and visible.
    widget->show();
    UiCommons::ComponentState widgetState(false, true);
    widgetState.swap(widget);
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_FALSE(widget->isHidden());
    EXPECT_FALSE(widgetState.isEnabled());
    EXPECT_TRUE(widgetState.isVisible());
}

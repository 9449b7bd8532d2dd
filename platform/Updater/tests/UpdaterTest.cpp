/*
 * Checks how the module publishes the controller and how the controller answers when there is no
 * update to offer. The first test takes a module through start, restart and stop and looks the
 * controller up by name after each step; the second uses a controller on its own, without the
 * module.
 */
#include "Updater/UpdateController.h"
#include "Updater/UpdateWidget.h"
#include "Updater/UpdaterModule.h"

#include "Core/ObjectsPool.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString ControllerName = QStringLiteral("Updater::UpdateController");

TEST(UpdaterModule, PublishesTheControllerFromStartToStop)
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    Updater::UpdaterModule module;
    // The pool is one shared instance, so a controller left there by other code would make the
    // checks below meaningless.
    ASSERT_EQ(pool.find(ControllerName, false), nullptr);

    std::vector<bool> results;
    module.onStart([&](bool success) { results.push_back(success); });
    QObject* published = pool.find(ControllerName, false);
    ASSERT_NE(qobject_cast<Updater::UpdateController*>(published), nullptr);

    module.onRestart([&](bool success) { results.push_back(success); });
    EXPECT_EQ(pool.find(ControllerName, false), published) << "a restart keeps the controller";

    module.onStop();
    EXPECT_EQ(pool.find(ControllerName, false), nullptr);
    // onStart and onRestart each call back once, before they return; onStop takes no callback.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST(UpdateController, ReportsANoUpdateCheckAtOnceAndShowsNothing)
{
    Updater::UpdateController controller;
    Updater::UpdateWidget widget;
    int shown = 0;
    controller.setUpdateWidget(&widget);
    controller.setUiCallbacks([&] { ++shown; }, [&] { ++shown; });
    QSignalSpy quit(&controller, &Updater::UpdateController::quitRequired);

    controller.setUser(QStringLiteral("user-1"), QStringLiteral("token"));
    EXPECT_EQ(controller.getUserId(), QStringLiteral("user-1"));

    std::vector<bool> results;
    controller.checkForUpdates([&](bool success) { results.push_back(success); });
    EXPECT_EQ(results, std::vector<bool>{true}) << "called once, synchronously";
    controller.cancelInteraction();
    // Both UI callbacks raise the same counter, so zero means that neither the check nor the
    // cancel ran either of them.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(quit.count(), 0);

    EXPECT_EQ(controller.getUpdateWidget(), &widget);
    controller.resetUi();
    EXPECT_EQ(controller.getUpdateWidget(), nullptr);
    controller.setUser(QString(), QString());
    EXPECT_TRUE(controller.getUserId().isEmpty());
}

} // namespace

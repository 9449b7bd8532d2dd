/*
 * Creates the configurator flavour from its plug-in, starts it, and checks the stored settings,
 * the language and the end of the event loop.
 */
#include "flavours/common/tests/FlavourHarness.h"

#include "UsageTrace/Settings.h"

#include "testsupport/LogCapture4cplus.h"

#include "Core/Flavour.h"
#include "Core/FlavourLoader.h"
#include "Core/Settings.h"
#include "Core/Translations.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ConfiguratorTest, AddsNoModuleAndEvenWithoutSuccessSwitchesUsageLoggingOnAppliesTheLanguageAndQuits)
{
    FlavourTest::FlavourPlugin plugin{QStringLiteral(FLAVOUR_PLUGIN)};
    ASSERT_TRUE(plugin.isLoaded()) << plugin.errorString().toStdString();
    UsageTrace::Settings::setLoggingEnabled(false);
    // A language chosen earlier that this system does not have: the detected one replaces it.
    Core::Settings::getInstance().setValue("Core", "Translation", "xx-yy.qm", true);
    // Must exist before onStart, which looks a loader up in the pool to tie its loadingCompleted
    // to the application's quit.
    Core::FlavourLoader loader;

    TestSupport::LogCapture4cplus log;
    const std::unique_ptr<Core::Flavour> flavour = plugin.create();
    ASSERT_NE(flavour, nullptr);
    EXPECT_TRUE(log.contains("Configurator: creating flavour."));
    EXPECT_TRUE(FlavourTest::describeModules(*flavour).empty());

    // Even with false, meaning the modules did not start, the flavour has to do all its work.
    flavour->onStart(false);
    EXPECT_TRUE(UsageTrace::Settings::isLoggingEnabled());
    EXPECT_TRUE(Core::Settings::getInstance().getValue("UsageTrace", "IsLoggingEnabled").toBool());
    EXPECT_EQ(Core::Translations::getInstance().getTranslation(), QString());

    // The end of loading ends the application's event loop.
    QTimer::singleShot(0, &loader, [&loader] { emit loader.loadingCompleted(); });
    // If the quit does not come, the loop ends after ten seconds with 7, so the comparison with 0
    // fails instead of the test hanging.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace

/*
 * Takes the module once through start, restart and stop with a started network module, and checks
 * the pool entry, the calls that reach the analytics recorder and the module's own log lines.
 */
#include "UsageTrace/UsageTraceModule.h"
#include "UsageTrace/UsageTrace.h"

#include "UsageTraceEnvironment.h"

#include "Core/ObjectsPool.h"
#include "Network/NetworkModule.h"
#include "UsageAnalytics/UsageAnalyticsRecorder.h"

#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

TEST(UsageTraceModule, StartPublishesTheTraceAndStopErasesIt)
{
    UsageTraceTest::Environment environment;
    // Set before the network module starts, since its configuration supplies the environment:
    // "sandbox" becomes the session name "Sandbox - v2.2" checked below.
    Core::Settings::getInstance().setValue(QStringLiteral("Network"), QStringLiteral("Environment"),
                                           QStringLiteral("sandbox"), false);
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    Network::NetworkModule network;
    network.onStart([](bool) {});

    // Capture and recorder come before the module's start, otherwise the "starting" line and the
    // session start would be missed.
    TestSupport::LogCapture4cplus capture;
    UsageAnalyticsRecorder recorder;
    UsageTraceModule module;
    int finishedCalls = 0;
    bool result = false;
    module.onStart([&](bool success) {
        ++finishedCalls;
        result = success;
    });
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(result);
    QObject* published = pool.find(QStringLiteral("UsageTrace::UsageTrace"), false);
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(UsageTrace::UsageTrace::getInstance(), published);
    // The entry's untyped pointer must be the address of the UsageTrace object itself.
    EXPECT_EQ(pool.findEntry(QStringLiteral("UsageTrace::UsageTrace"), false).first,
              static_cast<void*>(qobject_cast<UsageTrace::UsageTrace*>(published)));
    // Calls 0 and 1 construct and initialise the logger; call 2 starts the session and carries its
    // name as argument 1.
    ASSERT_GE(recorder.calls().size(), 3u);
    EXPECT_EQ(recorder.calls()[2].arguments[1], QStringLiteral("Sandbox - v2.2"));

    module.onRestart([&](bool success) {
        ++finishedCalls;
        result = success;
    });
    EXPECT_EQ(finishedCalls, 2);
    EXPECT_EQ(pool.find(QStringLiteral("UsageTrace::UsageTrace"), false), published);

    module.onStop();
    EXPECT_EQ(pool.find(QStringLiteral("UsageTrace::UsageTrace"), false), nullptr);
    EXPECT_TRUE(recorder.functions().contains(QStringLiteral("logEndSession"))) << "the trace was destroyed";
    // Drops the calls made by start and stop, so that the emptiness below speaks for the late
    // feature alone.
    recorder.clear();
    UsageTrace::UsageTrace::getInstance()->logFeature(QStringLiteral("AfterStop"));
    EXPECT_TRUE(recorder.calls().empty()) << "after stop nothing is recorded";
    network.onStop();

    const std::vector<std::string> expected = {"UsageTraceModule: starting",   "UsageTraceModule: started",
                                               "UsageTraceModule: restarting", "UsageTraceModule: restarted",
                                               "UsageTraceModule: stopping",   "UsageTraceModule: stopped"};
    std::vector<std::string> moduleLines;
    // Other classes log during the capture too, so just the lines with the module's prefix are
    // compared, in order.
    for (const std::string& message : capture.messages()) {
        if (message.rfind("UsageTraceModule: ", 0) == 0)
            moduleLines.push_back(message);
    }
    EXPECT_EQ(moduleLines, expected);
}

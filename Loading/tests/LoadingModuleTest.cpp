/*
 * Runs the loading module through stop, restart and two starts on one instance, then compares the
 * callback results and the captured log with what those calls should give.
 */
#include "Loading/LoadingModule.h"

#include "Core/ObjectsPool.h"

#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(LoadingModule, StartsRestartsAndStopsWithItsTwoLinesEach)
{
    LoadingModule module;
    EXPECT_STREQ(module.metaObject()->className(), "LoadingModule");
    TestSupport::LogCapture4cplus log;
    std::vector<bool> results;
    auto finished = [&results](bool success) { results.push_back(success); };

    // Stopping comes before any start, and starting comes twice in a row: neither needs a
    // particular earlier state.
    module.onStop();
    module.onRestart(finished);
    module.onStart(finished);
    module.onStart(finished);

    // Four calls give three results because onStop takes no callback; no event loop runs in
    // between, so the callbacks must fire synchronously.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"LoadingModule: stopping.", "LoadingModule: stopped.",
                                                        "LoadingModule: restarting.", "LoadingModule: restarted.",
                                                        "LoadingModule: starting.", "LoadingModule: started.",
                                                        "LoadingModule: starting.", "LoadingModule: started."}));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.level, 20000);
    EXPECT_EQ(Core::ObjectsPool::getInstance().find("LoadingModule", false), nullptr) << "the module publishes nothing";
}

} // namespace

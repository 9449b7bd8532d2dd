#include "StartDecision.h"

#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(StartDecision, SingleInstanceResultsGiveTheExitCodes)
{
    struct Case
    {
        int result;
        std::optional<int> exitCode;
        bool logsError;
    };
    const Case cases[] = {
        {0, std::nullopt, false}, {1, 0, false}, {2, -2, false}, {7, -3, true}, {-1, -3, true},
    };
    for (const Case& c : cases) {
        TestSupport::LogCapture4cplus log;
        EXPECT_EQ(EditorApp::exitCodeForInstanceResult(c.result), c.exitCode) << c.result;
        EXPECT_EQ(log.contains("main: unexpected result from single instance controller start function!"), c.logsError)
            << c.result;
    }
}

} // namespace

/*
 * Nests two captures on log4cplus's root logger: the inner one records just what is logged while
 * it lives, the outer one records before, during and after that, and the level is back at its old
 * value once both are gone.
 */
#include "testsupport/LogCapture4cplus.h"

#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <gtest/gtest.h>

TEST(LogCapture4cplus, NestedCapturesBothRecordAndRestoreTheLevel)
{
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    const log4cplus::LogLevel before = root.getLogLevel();
    {
        TestSupport::LogCapture4cplus outer;
        root.log(log4cplus::DEBUG_LOG_LEVEL, LOG4CPLUS_TEXT("first"));
        {
            TestSupport::LogCapture4cplus inner;
            root.log(log4cplus::DEBUG_LOG_LEVEL, LOG4CPLUS_TEXT("second"));
            EXPECT_FALSE(inner.contains("first"));
            EXPECT_TRUE(inner.contains("second"));
        }
        root.log(log4cplus::DEBUG_LOG_LEVEL, LOG4CPLUS_TEXT("third"));
        EXPECT_EQ(outer.messages(), (std::vector<std::string>{"first", "second", "third"}));
    }
    EXPECT_EQ(root.getLogLevel(), before);
}

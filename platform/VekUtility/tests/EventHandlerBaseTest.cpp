/*
 * Calls Die on a const handler from another thread, then again from this one: IsLive turns false
 * and stays false.
 */
#include "VekUtility/EventHandlerBase.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(EventHandlerBase, LiveUntilItDiesOnAnyThread)
{
    vek::EventHandlerBase const handler;
    EXPECT_TRUE(handler.IsLive());
    std::thread([&handler] { handler.Die(); }).join();
    EXPECT_FALSE(handler.IsLive());
    handler.Die();
    EXPECT_FALSE(handler.IsLive());
}

} // namespace

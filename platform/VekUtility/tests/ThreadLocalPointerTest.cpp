/*
 * Checks that a stored pointer belongs to one thread and one object, and that the main thread's
 * values can still be read and replaced while the process is exiting, which is tried in a child
 * process whose exit code carries the result.
 */
#include "VekUtility/ThreadLocalPointer.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

TEST(ThreadLocalPointer, EachThreadSeesOnlyItsOwnValue)
{
    vek::ThreadLocalPointer<int> pointer;
    int mine = 1;
    int theirs = 2;
    EXPECT_EQ(nullptr, pointer.Get());
    pointer.Set(&mine);

    // Starts non-null so that the expected null must have come from Get().
    int* seenBeforeSet = &theirs;
    int* seenAfterSet = nullptr;
    std::thread other([&] {
        seenBeforeSet = pointer.Get();
        pointer.Set(&theirs);
        seenAfterSet = pointer.Get();
    });
    other.join();

    EXPECT_EQ(nullptr, seenBeforeSet);
    EXPECT_EQ(&theirs, seenAfterSet);
    EXPECT_EQ(&mine, pointer.Get());
}

TEST(ThreadLocalPointer, ObjectsAreIndependentAndANewOneStartsNull)
{
    int value = 3;
    auto first = std::make_unique<vek::ThreadLocalPointer<int>>();
    vek::ThreadLocalPointer<int> second;
    first->Set(&value);
    EXPECT_EQ(nullptr, second.Get());
    first.reset();
    // Created after the first object is gone, so that a reused slot would show a leftover value.
    vek::ThreadLocalPointer<int> third;
    EXPECT_EQ(nullptr, third.Get());
}

vek::ThreadLocalPointer<int>& pointerUsedAtExit()
{
    static vek::ThreadLocalPointer<int> pointer;
    return pointer;
}
int g_setBeforeExit = 4;
int g_setAtExit = 5;

// Static destructors run after the main thread's thread-local objects are gone; engine objects destroyed there still
// read and clear their slots. Freed memory is filled, so that reading a freed table shows.
TEST(ThreadLocalPointerDeathTest, TheMainThreadsValuesStayDuringStaticDestruction)
{
    EXPECT_EXIT(
        {
            mallopt(M_PERTURB, 0x5a);
            pointerUsedAtExit().Set(&g_setBeforeExit);
            std::atexit([] {
                // The static was constructed before this handler was registered, so the handler
                // runs before its destructor. Code 3 means the earlier value was lost, 4 that a
                // new one did not stick; the status 1 would show only if the handler did not end
                // the process.
                if (pointerUsedAtExit().Get() != &g_setBeforeExit)
                    std::_Exit(3);
                pointerUsedAtExit().Set(&g_setAtExit);
                std::_Exit(pointerUsedAtExit().Get() == &g_setAtExit ? 0 : 4);
            });
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

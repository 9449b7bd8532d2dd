#include "VekUtility/ThreadLocalPointer.h"

#include <gtest/gtest.h>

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
    vek::ThreadLocalPointer<int> third;
    EXPECT_EQ(nullptr, third.Get());
}

} // namespace

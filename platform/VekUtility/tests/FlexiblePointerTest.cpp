/*
 * Follows objects held by a flexible_pointer, borrowed or owned, and counts how often they are
 * destroyed or their deleter runs as the pointer is moved, assigned, reset and dropped.
 */
#include "VekUtility/FlexiblePointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Adds its destruction to a counter outside itself, which can still be read once the object is
// gone. The counter must outlive the object.
struct Counted
{
    explicit Counted(int* io_destroyed) : destroyed(io_destroyed) {}
    ~Counted() { ++*destroyed; }
    int* destroyed;
};

TEST(FlexiblePointer, BorrowedObjectSurvivesThePointer)
{
    int destroyed = 0;
    Counted object(&destroyed);
    {
        vek::flexible_pointer<Counted> pointer(&object, vek::NoOp());
        EXPECT_EQ(&object, pointer.get());
        EXPECT_EQ(&destroyed, pointer->destroyed);
    }
    EXPECT_EQ(0, destroyed);
}

TEST(FlexiblePointer, OwnedObjectIsDeletedOnceThroughMoves)
{
    int destroyed = 0;
    {
        vek::flexible_pointer<Counted> first(std::make_unique<Counted>(&destroyed));
        vek::flexible_pointer<Counted> second(std::move(first));
        EXPECT_FALSE(first);
        vek::flexible_pointer<Counted> third;
        third = std::move(second);
        EXPECT_FALSE(second);
        EXPECT_TRUE(third);
        // Two moves have emptied the earlier pointers without destroying anything; the end of the
        // block then deletes the object once.
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);

    vek::flexible_pointer<Counted> pointer(new Counted(&destroyed), vek::Delete());
    pointer.reset();
    // A second reset finds nothing to delete, so the count goes from 1 to 2 and not to 3.
    pointer.reset();
    EXPECT_EQ(2, destroyed);
}

TEST(FlexiblePointer, AssignmentReleasesThePreviousObject)
{
    int deleterCalls = 0;
    int destroyed = 0;
    Counted borrowed(&destroyed);
    vek::flexible_pointer<Counted> pointer(&borrowed, [&deleterCalls](Counted*) { ++deleterCalls; });
    pointer = vek::flexible_pointer<Counted>(std::make_unique<Counted>(&destroyed));
    // The assignment ran the borrowed object's own deleter, which only counts, so nothing is
    // destroyed yet.
    EXPECT_EQ(1, deleterCalls);
    EXPECT_EQ(0, destroyed);
    pointer = nullptr;
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1, deleterCalls);
}

} // namespace

/*
 * Checks a pool that hands out objects from blocks of 32 slots through reference-counted handles.
 * When the current block is full, the next request starts a new one; the old block is freed once
 * its last object has come back, while the current block is kept even when empty. A handle's
 * deleter knows the block, which is how the tests find out where an object lives. Each test
 * declares its pool ahead of the handles, so that the handles are destroyed first.
 */
#include "vek/math3d/ObjectPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The alignment is stricter than two 64-bit integers need by themselves, which lets a test check
// that slots honour the alignment of the type.
struct alignas(16) Record
{
    std::uint64_t owner;
    std::uint64_t serial;
};

using Pool = vek::ObjectPool<Record>;
using Handle = Pool::ObjectHandle;

// Goes through the deleter to the owning block and asks it for the slot. The handle must hold an
// object.
std::size_t SlotOf(const Handle& i_handle)
{
    return i_handle.GetDeleter().GetBlock()->GetSlotIndex(i_handle.Get());
}

// The handles are in order of creation, so in a fresh pool the handle at position i belongs to
// slot i.
std::vector<Handle> TakeMany(Pool& io_pool, std::size_t i_count)
{
    std::vector<Handle> handles;
    for (std::size_t i = 0; i < i_count; ++i) {
        handles.push_back(io_pool.CreateObject());
    }
    return handles;
}

TEST(ObjectPool, FreshBlockHandsOutSlotsInOrderThenGrows)
{
    Pool pool;
    Pool::Block* const first = pool.GetCurrentBlock();
    std::vector<Handle> handles = TakeMany(pool, 32);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_EQ(first, handles[i].GetDeleter().GetBlock());
        EXPECT_EQ(i, SlotOf(handles[i]));
        // A new object starts with one reference, held by the handle that was returned; moving
        // that handle into the vector adds none.
        EXPECT_EQ(1u, handles[i].GetReferenceCount()->load());
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(handles[i].Get()) % 16);
    }
    EXPECT_EQ(32u, first->GetInUseCount());

    // The 33rd object no longer fits, so a second block is started and becomes the current one.
    const Handle next = pool.CreateObject();
    EXPECT_NE(first, next.GetDeleter().GetBlock());
    EXPECT_EQ(next.GetDeleter().GetBlock(), pool.GetCurrentBlock());
    EXPECT_EQ(0u, SlotOf(next));
    EXPECT_EQ(2u, pool.GetBlockCount());
}

TEST(ObjectPool, ReturnedSlotsComeBackFirstInFirstOut)
{
    Pool pool;
    std::vector<Handle> handles = TakeMany(pool, 32);
    // Slot 5 goes back before slot 2, and the next two requests get 5 and then 2. Reuse follows
    // the order of return, not the slot number or the latest return.
    handles[5].Release();
    handles[2].Release();
    const Handle a = pool.CreateObject();
    const Handle b = pool.CreateObject();
    EXPECT_EQ(5u, SlotOf(a));
    EXPECT_EQ(2u, SlotOf(b));
    EXPECT_EQ(handles[0].GetDeleter().GetBlock(), a.GetDeleter().GetBlock());
    // The block was full but still current, so the returned slots are used before the pool grows.
    EXPECT_EQ(1u, pool.GetBlockCount());
}

TEST(ObjectPool, RetiredBlockIsFreedAndCurrentBlockKept)
{
    Pool pool;
    std::vector<Handle> firstBlock = TakeMany(pool, 32);
    // This request retires the full first block. From here on that block takes part only until its
    // objects are gone.
    Handle second = pool.CreateObject();
    Pool::Block* const current = pool.GetCurrentBlock();
    ASSERT_EQ(2u, pool.GetBlockCount());

    // With 31 objects left the retired block has to stay; only clearing the rest frees it.
    firstBlock.pop_back();
    EXPECT_EQ(2u, pool.GetBlockCount());
    firstBlock.clear();
    EXPECT_EQ(1u, pool.GetBlockCount());

    // The current block is now empty as well, but it is kept and serves the next request.
    second.Release();
    EXPECT_EQ(1u, pool.GetBlockCount());
    EXPECT_EQ(current, pool.GetCurrentBlock());
    EXPECT_EQ(0u, current->GetInUseCount());
    const Handle again = pool.CreateObject();
    EXPECT_EQ(current, again.GetDeleter().GetBlock());
}

TEST(ObjectPool, HandleCopiesShareOneCount)
{
    Pool pool;
    Handle first = pool.CreateObject();
    Handle copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_EQ(2u, first.GetReferenceCount()->load());
    first.Release();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(1u, copy.GetReferenceCount()->load());
    // The block counts objects, not handles, so two handles on one object used one slot.
    EXPECT_EQ(1u, pool.GetCurrentBlock()->GetInUseCount());
    copy.Release();
    EXPECT_EQ(0u, pool.GetCurrentBlock()->GetInUseCount());
}

TEST(ObjectPool, AssignmentToTheSameObjectKeepsTheCount)
{
    Pool pool;
    Handle handle = pool.CreateObject();
    Handle other = handle;
    Handle& alias = handle;
    // The alias makes this a self-assignment. Releasing the old object before taking the new one
    // must not lose a reference here.
    handle = alias;
    EXPECT_EQ(2u, handle.GetReferenceCount()->load());
    handle = other;
    EXPECT_EQ(2u, handle.GetReferenceCount()->load());
    // Both handles refer to the same object, so the move gives up one of its two references.
    handle = std::move(other);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(1u, handle.GetReferenceCount()->load());
    // Moving a handle into itself must leave it holding its object.
    handle = std::move(alias);
    EXPECT_EQ(1u, handle.GetReferenceCount()->load());
}

TEST(ObjectPool, AssignmentReleasesTheOldObject)
{
    Pool pool;
    Handle target = pool.CreateObject();
    const Handle source = pool.CreateObject();
    target = source;
    // The former object of target has gone back to the pool, so only the shared one is in use.
    EXPECT_EQ(1u, pool.GetCurrentBlock()->GetInUseCount());
    EXPECT_EQ(2u, source.GetReferenceCount()->load());
}

TEST(ObjectPool, MovedFromHandleIsEmptyAndChangesNothing)
{
    Pool pool;
    Handle source = pool.CreateObject();
    // The counter is read through this pointer even after the last handle is gone, so the pool has
    // to outlive these checks.
    std::atomic<std::uint64_t>* const count = source.GetReferenceCount();
    {
        Handle target(std::move(source));
        EXPECT_TRUE(source.IsEmpty());
        EXPECT_EQ(nullptr, source.GetReferenceCount());
        EXPECT_EQ(1u, count->load());
        Handle moved;
        moved = std::move(target);
        EXPECT_EQ(1u, count->load());
    }
    // Both inner handles have been destroyed, but only the last owner held a reference, so the
    // count drops from 1 to 0 once.
    EXPECT_EQ(0u, count->load());
    EXPECT_EQ(0u, pool.GetCurrentBlock()->GetInUseCount());
}

void ObjectPoolExpectInvalidArgument(const std::function<void()>& i_call, const char* i_message)
{
    try {
        i_call();
        ADD_FAILURE() << "no exception, expected: " << i_message;
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(i_message, error.what());
    }
}

TEST(ObjectPool, HandleConstructionChecksItsArguments)
{
    Pool pool;
    Record record{};
    std::atomic<std::uint64_t> count{0};
    const Pool::Deleter deleter(&pool, pool.GetCurrentBlock());
    // The arguments are checked in order: object, counter, deleter. Each call gets one more of
    // them right than the call before, and a deleter without a block counts as not callable.
    ObjectPoolExpectInvalidArgument([&] { Handle(nullptr, nullptr, deleter); }, "ip_object cannot be nullptr");
    ObjectPoolExpectInvalidArgument([&] { Handle(&record, nullptr, deleter); }, "ip_reference_count cannot be nullptr");
    ObjectPoolExpectInvalidArgument([&] { Handle(&record, &count, Pool::Deleter(&pool, nullptr)); },
                                    "i_delete must be a callable function");
    // A rejected construction must not have taken a reference.
    EXPECT_EQ(0u, count.load());
}

// Threads take, share and drop records, stamping each with its owner: a slot handed to two owners at
// once shows up as a foreign stamp.
TEST(ObjectPool, ConcurrentUseNeverSharesASlotAndLeavesNothingBehind)
{
    Pool pool;
    std::atomic<int> foreignStamps{0};
    std::vector<std::thread> threads;
    for (std::uint64_t owner = 1; owner <= 8; ++owner) {
        threads.emplace_back([&pool, &foreignStamps, owner] {
            std::vector<Handle> held;
            for (std::uint64_t serial = 0; serial < 4000; ++serial) {
                Handle handle = pool.CreateObject();
                handle->owner = owner;
                handle->serial = serial;
                held.push_back(handle);
                held.push_back(handle);
                // At serial 0 the limit is 2 and the record is dropped at once. From serial 1 on,
                // the limit stays ahead of the vector until serial 24, where it falls back to 2
                // and all 24 records go together. Eight threads can thus hold 192 records, far
                // more than one block.
                if (held.size() >= 2 * (1 + serial % 24)) {
                    for (const Handle& kept : held) {
                        if (kept->owner != owner) {
                            ++foreignStamps;
                        }
                    }
                    held.clear();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, foreignStamps.load());
    // The blocks added under load have been freed again; only the current one is left, and it is
    // empty.
    EXPECT_EQ(1u, pool.GetBlockCount());
    EXPECT_EQ(0u, pool.GetCurrentBlock()->GetInUseCount());
}

} // namespace

#pragma once

#include "vek/math3d/Handle.h"
#include "vek/math3d/ObjectPoolBlock.h"
#include "vek/math3d/ObjectPoolDeleter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace vek {

// Hands out objects from blocks of SlotCount slots behind reference-counted handles. The pool knows only
// its current block; older blocks are reached through the handles of their objects and freed with the
// last of them. A pool must outlive every handle it gave out (the global pools are never destroyed).
// Threads: CreateObject and the release of handles may run on any threads at once.
template <typename T, std::size_t SlotCount = 32, std::size_t Alignment = 16> class ObjectPool
{
public:
    using Block = ObjectPoolBlock<T, SlotCount, Alignment>;
    using Count = typename Block::Count;
    using Deleter = ObjectPoolDeleter<T, ObjectPool, Block>;
    using ObjectHandle = Handle<T, Count, Deleter>;

    ObjectPool() : mp_current_block(new Block) {}

    ~ObjectPool() { delete mp_current_block; }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A handle with count 1 to an object whose contents are whatever the slot last held: the caller writes
    // the whole object before anyone reads it. Only the heap's out-of-memory error can escape.
    ObjectHandle CreateObject()
    {
        Block* block = ReserveInCurrentBlock();
        while (block == nullptr) {
            std::unique_lock<std::mutex> growth(m_growth_mutex, std::try_to_lock);
            if (!growth.owns_lock()) {
                std::this_thread::yield();
                block = ReserveInCurrentBlock();
                continue;
            }
            block = ReserveInCurrentBlock();
            if (block == nullptr) {
                std::unique_ptr<Block> fresh(new Block);
                fresh->TryReserve();
                block = fresh.get();
                {
                    std::lock_guard<std::mutex> current(m_current_block_mutex);
                    mp_current_block = fresh.release();
                }
                m_block_count.fetch_add(1, std::memory_order_relaxed);
            }
        }
        const std::size_t slot = block->TakeSlot();
        return ObjectHandle(block->GetObject(slot), block->GetReferenceCount(slot), Deleter(this, block));
    }

    // Returns a slot whose count has reached 0; frees its block when that was the last object of a block
    // that is no longer current.
    void Release(T* ip_object, Block* ip_block)
    {
        ip_block->ReturnSlot(ip_block->GetSlotIndex(ip_object));
        std::atomic<std::uint64_t>& inUse = ip_block->GetInUse();
        if (DecrementUnlessLast(inUse)) {
            return;
        }
        {
            // Reservations happen under this mutex and only in the current block, so while it is held the
            // count of a current block cannot rise, and a block found retired never gains reservations.
            std::lock_guard<std::mutex> current(m_current_block_mutex);
            if (ip_block == mp_current_block) {
                inUse.fetch_sub(1);
                return;
            }
        }
        for (std::uint64_t count = inUse.load();;) {
            if (count == 1) {
                // Closing makes the block look full, then nobody else can touch it.
                if (inUse.compare_exchange_weak(count, SlotCount)) {
                    delete ip_block;
                    m_block_count.fetch_sub(1, std::memory_order_relaxed);
                    return;
                }
            } else if (inUse.compare_exchange_weak(count, count - 1)) {
                return;
            }
        }
    }

    Block* GetCurrentBlock() const
    {
        std::lock_guard<std::mutex> current(m_current_block_mutex);
        return mp_current_block;
    }

    // Blocks alive: the current one and the retired ones that still hold objects.
    std::uint64_t GetBlockCount() const { return m_block_count.load(std::memory_order_relaxed); }

private:
    Block* ReserveInCurrentBlock()
    {
        std::lock_guard<std::mutex> current(m_current_block_mutex);
        return mp_current_block->TryReserve() ? mp_current_block : nullptr;
    }

    // Lowers the count unless this release may be the block's last, which needs the current-block check
    // before the count reaches 0: a block must not be refilled, retired and freed by others while its
    // last releaser still looks at it.
    static bool DecrementUnlessLast(std::atomic<std::uint64_t>& io_in_use)
    {
        for (std::uint64_t count = io_in_use.load();;) {
            if (count <= 1) {
                return false;
            }
            if (io_in_use.compare_exchange_weak(count, count - 1)) {
                return true;
            }
        }
    }

    Block* mp_current_block;
    std::mutex m_growth_mutex;
    mutable std::mutex m_current_block_mutex;
    std::atomic<std::uint64_t> m_block_count{1};
};

template <typename T, std::size_t SlotCount, std::size_t Alignment>
void ReleaseToPool(ObjectPool<T, SlotCount, Alignment>* ip_pool, T* ip_object,
                   ObjectPoolBlock<T, SlotCount, Alignment>* ip_block)
{
    ip_pool->Release(ip_object, ip_block);
}

} // namespace vek

#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>

namespace vek {

// One block of pooled slots with a reference count per slot and a ring of free slot indices. Slots are
// aligned to at least i_alignment and to the object type's own alignment, so vectorised types stay safe
// whatever instruction set they were compiled for.
// Threads: every operation may run concurrently with every other; the ring hands out free indices first
// in, first out.
template <typename T, std::size_t SlotCount = 32, std::size_t Alignment = 16> class ObjectPoolBlock
{
public:
    static constexpr std::size_t SlotAlignment = std::max(Alignment, alignof(T));
    static_assert(sizeof(T) % SlotAlignment == 0, "consecutive slots must keep the slot alignment");
    static_assert(SlotCount > 0 && (SlotCount & (SlotCount - 1)) == 0,
                  "the slot count must divide 2^64 so that ring positions wrap without a jump");

    using Count = std::atomic<std::uint64_t>;

    ObjectPoolBlock()
    {
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            m_free_ring[slot].index = slot;
            m_free_ring[slot].sequence.store(slot + 1, std::memory_order_relaxed);
            m_reference_counts[slot].store(0, std::memory_order_relaxed);
            new (&m_storage[slot * sizeof(T)]) T;
        }
    }

    ~ObjectPoolBlock()
    {
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            GetObject(slot)->~T();
        }
    }

    ObjectPoolBlock(const ObjectPoolBlock&) = delete;
    ObjectPoolBlock& operator=(const ObjectPoolBlock&) = delete;

    // Counts a slot as reserved when fewer than all are; the caller then takes one with TakeSlot.
    bool TryReserve()
    {
        if (m_in_use.fetch_add(1) < SlotCount) {
            return true;
        }
        m_in_use.fetch_sub(1);
        return false;
    }

    // The next free index. A ring entry is read only after its writer has published it, so a take that
    // overtakes a return still in progress waits for it instead of reading a stale index.
    std::size_t TakeSlot()
    {
        const std::uint64_t position = m_take_position.fetch_add(1);
        RingEntry& entry = m_free_ring[position % SlotCount];
        while (entry.sequence.load(std::memory_order_acquire) != position + 1) {
            std::this_thread::yield();
        }
        const std::size_t slot = static_cast<std::size_t>(entry.index);
        entry.sequence.store(position + SlotCount, std::memory_order_release);
        return slot;
    }

    // Puts a slot's index back into the ring; the in-use count is the caller's to lower afterwards.
    void ReturnSlot(std::size_t i_slot)
    {
        // Writes continue after the SlotCount entries the new block was filled with.
        const std::uint64_t position = m_return_position.fetch_add(1) + SlotCount;
        RingEntry& entry = m_free_ring[position % SlotCount];
        while (entry.sequence.load(std::memory_order_acquire) != position) {
            std::this_thread::yield();
        }
        entry.index = i_slot;
        entry.sequence.store(position + 1, std::memory_order_release);
    }

    std::atomic<std::uint64_t>& GetInUse() { return m_in_use; }
    std::uint64_t GetInUseCount() const { return m_in_use.load(); }

    T* GetObject(std::size_t i_slot) { return std::launder(reinterpret_cast<T*>(&m_storage[i_slot * sizeof(T)])); }
    Count* GetReferenceCount(std::size_t i_slot) { return &m_reference_counts[i_slot]; }
    std::size_t GetSlotIndex(const T* ip_object) const
    {
        return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(ip_object) - m_storage) / sizeof(T);
    }
    bool Holds(const T* ip_object) const
    {
        const unsigned char* address = reinterpret_cast<const unsigned char*>(ip_object);
        return address >= m_storage && address < m_storage + sizeof(m_storage);
    }

    static constexpr std::size_t GetSlotCount() { return SlotCount; }

private:
    struct RingEntry
    {
        // position + 1 once the index for take position `position` is written; a writer waits for its own
        // position, which the take one round earlier leaves behind.
        std::atomic<std::uint64_t> sequence;
        std::uint64_t index;
    };

    std::atomic<std::uint64_t> m_in_use{0};
    std::atomic<std::uint64_t> m_take_position{0};
    RingEntry m_free_ring[SlotCount];
    std::atomic<std::uint64_t> m_return_position{0};
    Count m_reference_counts[SlotCount];
    alignas(SlotAlignment) unsigned char m_storage[SlotCount * sizeof(T)];
};

} // namespace vek

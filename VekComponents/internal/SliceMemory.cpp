/*
 * Computes slice images on demand and keeps as many as a byte budget shared by several slice sets
 * allows. A request marks its entry Computing, generates the image without the lock, then offers
 * it to the memory, which ranks the kept images by distance from their set's focus and gives up
 * higher ranks to make room. One mutex guards the budget, the list of sets and their entries; one
 * condition variable wakes threads waiting for a slice. Images given up are collected in a list so
 * that they can be freed after unlocking.
 */
#include "VekComponents/internal/SliceMemory.h"

#include "vek/bitmap/Bitmap.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceSet.h"

#include <Logger/Log.h>

#include <algorithm>

namespace VekComponents {
namespace Internal {

namespace {

std::size_t bytesOf(const vek::Slice& slice)
{
    return slice.GetImage().GetSource().GetBufferSize();
}

} // namespace

SliceMemory::SliceMemory(std::size_t budgetBytes) : m_budget(budgetBytes) {}

SliceMemory::~SliceMemory() = default;

// Starts with a budget of 0, so no image with any bytes is kept until setBudget raises it.
SliceMemory& SliceMemory::getInstance()
{
    // The budget is set from the settings whenever a slice set is made. Never destroyed: a task that the objects
    // pool's task manager still holds at exit gives its set's images back to it.
    static SliceMemory* const memory = new SliceMemory(0);
    return *memory;
}

void SliceMemory::setBudget(std::size_t bytes)
{
    // Declared before the lock, so it is destroyed after the lock is released and the images are
    // freed outside it.
    std::vector<std::shared_ptr<const vek::Slice>> released;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = bytes;
    // The rank (-1, 0) lies below any that rankOf returns, so every kept image may go.
    giveUp(m_budget, Rank(-1, 0), released);
}

std::size_t SliceMemory::getBudget() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_budget;
}

std::size_t SliceMemory::getKeptBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_kept;
}

SliceMemory::Rank SliceMemory::rankOf(const SliceImages& images, std::size_t index) const
{
    if (images.m_focus < 0)
        return {1, 0};
    // With focus 10, index 7 ranks (0, 3). Pairs compare their first member first, so (1, 0)
    // outranks any distance. The larger index comes first in the subtraction because the type is
    // unsigned.
    const std::size_t focus = static_cast<std::size_t>(images.m_focus);
    return {0, index > focus ? index - focus : focus - index};
}

// The caller holds the lock. With budget 100, 90 bytes kept and a new image of 20, giving up 15
// bytes of higher rank is enough: 90 - 15 + 20 = 95. Images of equal rank do not count, so equals
// cannot displace each other.
bool SliceMemory::wouldKeep(const SliceImages& images, std::size_t index, std::size_t bytes) const
{
    if (bytes > m_budget)
        return false;
    if (m_kept + bytes <= m_budget)
        return true;
    const Rank rank = rankOf(images, index);
    std::size_t releasable = 0;
    for (const SliceImages* set : m_sets) {
        for (std::size_t other = 0; other < set->m_entries.size(); ++other) {
            const SliceImages::Entry& entry = set->m_entries[other];
            if (entry.state == SliceImages::State::Kept && rankOf(*set, other) > rank)
                releasable += entry.bytes;
        }
    }
    return m_kept - releasable + bytes <= m_budget;
}

bool SliceMemory::keep(SliceImages& images, std::size_t index, std::shared_ptr<const vek::Slice> slice,
                       std::vector<std::shared_ptr<const vek::Slice>>& released)
{
    const std::size_t bytes = bytesOf(*slice);
    if (!wouldKeep(images, index, bytes))
        return false;
    // Cannot wrap below zero, as wouldKeep has refused anything larger than the budget.
    giveUp(m_budget - bytes, rankOf(images, index), released);
    SliceImages::Entry& entry = images.m_entries[index];
    entry.state = SliceImages::State::Kept;
    entry.slice = std::move(slice);
    entry.bytes = bytes;
    // The entry must not be Kept already, or its bytes would be counted twice; compute sets it to
    // Missing beforehand.
    m_kept += bytes;
    return true;
}

void SliceMemory::giveUp(std::size_t limit, const Rank& above, std::vector<std::shared_ptr<const vek::Slice>>& released)
{
    while (m_kept > limit) {
        SliceImages::Entry* least = nullptr;
        Rank leastRank = above;
        for (SliceImages* set : m_sets) {
            for (std::size_t index = 0; index < set->m_entries.size(); ++index) {
                SliceImages::Entry& entry = set->m_entries[index];
                if (entry.state != SliceImages::State::Kept)
                    continue;
                const Rank rank = rankOf(*set, index);
                if (rank > leastRank) {
                    least = &entry;
                    leastRank = rank;
                }
            }
        }
        // Everything still kept ranks no higher than the given rank, so the total may stay above
        // the limit.
        if (!least)
            return;
        released.push_back(std::move(least->slice));
        least->state = SliceImages::State::Missing;
        m_kept -= least->bytes;
        // Zero bytes for entries that are not kept let getKeptBytes and the destructor add up
        // entries without looking at their state.
        least->bytes = 0;
    }
}

SliceImages::SliceImages(std::shared_ptr<vek::SliceSet> set, SliceMemory& memory)
    : m_set(std::move(set)), m_memory(memory)
{
    if (!m_set)
        LOGGER_FATAL_ABORT("SliceImages", "engine slice set cannot be null!");
    m_entries.resize(m_set->GetNumberOfSlices());
    std::lock_guard<std::mutex> lock(m_memory.m_mutex);
    m_memory.m_sets.push_back(this);
}

// No get or prefetch may still be running: compute takes the lock again and writes to the entries.
SliceImages::~SliceImages()
{
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(m_memory.m_mutex);
        m_memory.m_sets.erase(std::find(m_memory.m_sets.begin(), m_memory.m_sets.end(), this));
        for (const Entry& entry : m_entries)
            m_memory.m_kept -= entry.bytes;
        // Moves the images out of the locked block, so they are freed once the lock is gone.
        entries.swap(m_entries);
    }
}

std::shared_ptr<const vek::Slice> SliceImages::get(std::size_t index)
{
    std::unique_lock<std::mutex> lock(m_memory.m_mutex);
    Entry& entry = m_entries.at(index);
    // The condition variable serves all slices of all sets, so a wake-up may concern another one.
    // If the awaited image was not kept or its computation threw, the entry is Missing and this
    // thread computes it itself.
    while (entry.state == State::Computing)
        m_memory.m_changed.wait(lock);
    if (entry.state == State::Kept)
        return entry.slice;
    entry.state = State::Computing;
    return compute(index, lock);
}

void SliceImages::prefetch(std::size_t index)
{
    std::unique_lock<std::mutex> lock(m_memory.m_mutex);
    Entry& entry = m_entries.at(index);
    if (entry.state != State::Missing)
        return;
    // The usual size is 0 until a first slice has been computed, so prefetching goes ahead without
    // this test until then.
    if (m_usualBytes > 0 && !m_memory.wouldKeep(*this, index, m_usualBytes))
        return;
    entry.state = State::Computing;
    compute(index, lock);
}

std::shared_ptr<const vek::Slice> SliceImages::compute(std::size_t index, std::unique_lock<std::mutex>& lock)
{
    const double position = m_set->GetPositions()[index];
    // Generating without the lock lets other threads use the memory meanwhile; the Computing state
    // keeps them from starting the same slice.
    lock.unlock();
    std::shared_ptr<const vek::Slice> slice;
    try {
        slice = std::make_shared<const vek::Slice>(m_set->GetSliceGenerator().Generate(position));
    } catch (...) {
        lock.lock();
        // Without this reset and the wake-up, threads waiting for the slice would wait forever.
        m_entries[index].state = State::Missing;
        m_memory.m_changed.notify_all();
        throw;
    }
    std::vector<std::shared_ptr<const vek::Slice>> released;
    lock.lock();
    // The memory may refuse the image, and then the entry has to read Missing; keep changes it to
    // Kept on success. The caller gets the slice either way.
    m_entries[index].state = State::Missing;
    m_usualBytes = bytesOf(*slice);
    m_memory.keep(*this, index, slice, released);
    m_memory.m_changed.notify_all();
    lock.unlock();
    // The images given up are freed here, outside the lock.
    released.clear();
    return slice;
}

// The answer can be outdated as soon as the lock is released.
bool SliceImages::isMissing(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_memory.m_mutex);
    return m_entries.at(index).state == State::Missing;
}

bool SliceImages::setFocus(std::size_t index)
{
    std::lock_guard<std::mutex> lock(m_memory.m_mutex);
    const auto focus = static_cast<std::ptrdiff_t>(index);
    if (m_focus == focus)
        return false;
    // Gives up nothing by itself: ranks are worked out from the focus whenever room is needed.
    m_focus = focus;
    return true;
}

std::size_t SliceImages::getKeptBytes() const
{
    std::lock_guard<std::mutex> lock(m_memory.m_mutex);
    std::size_t bytes = 0;
    for (const Entry& entry : m_entries)
        bytes += entry.bytes;
    return bytes;
}

} // namespace Internal
} // namespace VekComponents

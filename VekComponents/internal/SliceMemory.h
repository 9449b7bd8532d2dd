#pragma once

#include "VekComponentsExport.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vek {
class Slice;
class SliceSet;
} // namespace vek

namespace VekComponents {
namespace Internal {

class SliceImages;

// The one memory budget that the computed slice images of every slice set share. When a new image does not fit,
// the kept images that matter least make room: first those of sets that no view has asked for a slice yet, then
// those farthest (in slices) from the slice their view last asked for. An image that would matter least of all is
// not kept; it is computed again when it is asked for.
//
// Threads: any thread; one lock for the budget and every set's images.
class VEKCOMPONENTS_EXPORT SliceMemory
{
public:
    explicit SliceMemory(std::size_t budgetBytes);
    SliceMemory(const SliceMemory&) = delete;
    SliceMemory& operator=(const SliceMemory&) = delete;
    ~SliceMemory();

    // The budget of the application's slice sets.
    static SliceMemory& getInstance();

    // A smaller budget gives up the images that matter least at once.
    void setBudget(std::size_t bytes);
    std::size_t getBudget() const;
    // The bytes of the images kept, within the budget.
    std::size_t getKeptBytes() const;

private:
    friend class SliceImages;
    // (0, distance from the slice last asked for) in a set that a view asked, (1, 0) in one that none did yet:
    // the larger, the sooner given up.
    using Rank = std::pair<int, std::size_t>;

    Rank rankOf(const SliceImages& images, std::size_t index) const;
    // Whether an image of the given size at the index would be kept, given the images kept now.
    bool wouldKeep(const SliceImages& images, std::size_t index, std::size_t bytes) const;
    // Keeps the image when it fits after giving up images of a larger rank.
    bool keep(SliceImages& images, std::size_t index, std::shared_ptr<const vek::Slice> slice,
              std::vector<std::shared_ptr<const vek::Slice>>& released);
    // Gives up kept images of a rank above the given one, the largest first, until the bytes kept come to the
    // limit; their slices go into released, to be freed outside the lock.
    void giveUp(std::size_t limit, const Rank& above, std::vector<std::shared_ptr<const vek::Slice>>& released);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SliceImages*> m_sets;
    std::size_t m_budget;
    std::size_t m_kept = 0;
};

// The computed slices of one engine slice set, kept within a slice memory. A slice that is asked for and not kept
// is computed on the asking thread, or waited for when another thread computes it; the same slice is never
// computed twice at once.
//
// Threads: any thread.
class VEKCOMPONENTS_EXPORT SliceImages
{
public:
    // Neither may be null; the memory must outlive the images.
    SliceImages(std::shared_ptr<vek::SliceSet> set, SliceMemory& memory);
    SliceImages(const SliceImages&) = delete;
    SliceImages& operator=(const SliceImages&) = delete;
    // Gives the kept images back to the memory.
    ~SliceImages();

    const vek::SliceSet& getEngineSet() const { return *m_set; }
    std::size_t getCount() const { return m_entries.size(); }

    // The slice; the index must be below getCount(). Exceptions of the computation reach the caller, and the
    // slice is computed again on the next call.
    std::shared_ptr<const vek::Slice> get(std::size_t index);
    // Computes and keeps the slice in the background, unless it is kept or being computed already, or a slice of
    // this set's usual size would not be kept there.
    void prefetch(std::size_t index);
    // Neither kept nor being computed.
    bool isMissing(std::size_t index) const;
    // The slice a view asks for now: the images nearest to it are kept first. False when it was so already.
    bool setFocus(std::size_t index);
    std::size_t getKeptBytes() const;

private:
    friend class SliceMemory;

    enum class State
    {
        Missing,
        Computing,
        Kept
    };
    struct Entry
    {
        State state = State::Missing;
        std::shared_ptr<const vek::Slice> slice;
        std::size_t bytes = 0;
    };

    // Computes the slice the entry stands for (marked Computing by the caller, who holds the lock) and keeps it
    // if it may; the entry is Missing or Kept afterwards, also when the computation throws.
    std::shared_ptr<const vek::Slice> compute(std::size_t index, std::unique_lock<std::mutex>& lock);

    std::shared_ptr<vek::SliceSet> m_set;
    SliceMemory& m_memory;
    // Guarded by the memory's lock; never resized, so entries stay in place while their slice is computed.
    std::vector<Entry> m_entries;
    std::ptrdiff_t m_focus = -1;
    std::size_t m_usualBytes = 0;
};

} // namespace Internal
} // namespace VekComponents

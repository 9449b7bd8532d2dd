#pragma once

#include "VekComponentsExport.h"

#include <Core/Task.h>

#include <cstddef>
#include <memory>

namespace vek {
class Slice;
class SliceSet;
} // namespace vek

namespace VekComponents {

// Computes one slice of an engine slice set in the background. The engine computes each slice once under that
// slice's own lock, so the task, a second task and a consumer on the UI thread never compute it twice.
// Threads: performImpl on a worker of the task manager; getSlice on any thread.
class VEKCOMPONENTS_EXPORT GenerateSliceTask : public Core::Task
{
public:
    // A null set is a broken precondition: fatal.
    GenerateSliceTask(std::shared_ptr<vek::SliceSet> set, std::size_t index);
    ~GenerateSliceTask() override;

    // The slice, computed on the calling thread unless a worker has run the task or is running it.
    const vek::Slice& getSlice();

protected:
    bool performImpl() override;

private:
    std::shared_ptr<vek::SliceSet> m_set;
    std::size_t m_index;
};

} // namespace VekComponents

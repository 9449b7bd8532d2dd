#pragma once

#include "VekComponentsExport.h"

#include <Core/Task.h>

#include <cstddef>
#include <memory>

namespace VekComponents {

namespace Internal {
class SliceImages;
}

// Computes one slice of a set's images in the background and keeps it there when the slice memory has room for
// it; a slice that would not be kept is left to be computed when it is asked for. The images never compute one
// slice twice at once, so the task, a second task and a consumer on the UI thread wait for each other.
// Threads: performImpl on a worker of the task manager.
class VEKCOMPONENTS_EXPORT GenerateSliceTask : public Core::Task
{
public:
    // Null images are a broken precondition: fatal.
    GenerateSliceTask(std::shared_ptr<Internal::SliceImages> slices, std::size_t index);
    ~GenerateSliceTask() override;

protected:
    bool performImpl() override;

private:
    std::shared_ptr<Internal::SliceImages> m_slices;
    std::size_t m_index;
};

} // namespace VekComponents

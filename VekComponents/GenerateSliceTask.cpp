/*
 * Prefetches one slice as a task, sharing ownership of the images so that they outlive the wait
 * for a worker; it reports success whether or not the slice was kept.
 */
#include "VekComponents/GenerateSliceTask.h"

#include "VekComponents/internal/SliceMemory.h"

#include <Logger/Log.h>

namespace VekComponents {

GenerateSliceTask::GenerateSliceTask(std::shared_ptr<Internal::SliceImages> slices, std::size_t index)
    : m_slices(std::move(slices)), m_index(index)
{
    if (!m_slices)
        LOGGER_FATAL_ABORT("GenerateSliceTask", "SliceSet cannot be null!");
}

GenerateSliceTask::~GenerateSliceTask() = default;

bool GenerateSliceTask::performImpl()
{
    m_slices->prefetch(m_index);
    return true;
}

} // namespace VekComponents

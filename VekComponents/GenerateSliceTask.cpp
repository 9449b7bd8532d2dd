#include "VekComponents/GenerateSliceTask.h"

#include "vek/slicing/SliceSet.h"

#include <Logger/Log.h>

namespace VekComponents {

GenerateSliceTask::GenerateSliceTask(std::shared_ptr<vek::SliceSet> set, std::size_t index)
    : m_set(std::move(set)), m_index(index)
{
    if (!m_set)
        LOGGER_FATAL_ABORT("GenerateSliceTask", "SliceSet cannot be null!");
}

GenerateSliceTask::~GenerateSliceTask() = default;

const vek::Slice& GenerateSliceTask::getSlice()
{
    perform();
    return m_set->GetSlice(m_index);
}

bool GenerateSliceTask::performImpl()
{
    m_set->GetSlice(m_index);
    return true;
}

} // namespace VekComponents

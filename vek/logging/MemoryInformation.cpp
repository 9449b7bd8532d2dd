/*
 * Reads the first two page counts from the statm file, converts them to bytes with the system's
 * page size and reports them in mebibytes.
 */
#include "vek/logging/MemoryInformation.h"

#include <cerrno>
#include <fstream>
#include <utility>

#include <unistd.h>

namespace vek {

namespace {
constexpr float BytesPerMebibyte = 1024.0f * 1024.0f;
}

MemoryInformation::MemoryInformation(std::string i_statm_path) : m_statm_path(std::move(i_statm_path)) {}

float MemoryInformation::GetMemoryUsage() const
{
    // The error number is not passed on: a failed read leaves the sizes at zero, so the result is
    // 0.
    TaskInfo info;
    GetCurrentTaskInfo(info);
    return static_cast<float>(info.resident_size) / BytesPerMebibyte;
}

float MemoryInformation::GetPeakMemoryUsage() const
{
    TaskInfo info;
    GetCurrentTaskInfo(info);
    return static_cast<float>(info.virtual_size) / BytesPerMebibyte;
}

int MemoryInformation::GetCurrentTaskInfo(TaskInfo& o_info) const
{
    // Cleared first, so that the early returns below leave zeros and not the caller's old values.
    o_info = TaskInfo();
    std::ifstream statm(m_statm_path);
    std::uint64_t virtualPages = 0;
    std::uint64_t residentPages = 0;
    if (!(statm >> virtualPages >> residentPages)) {
        return statm.is_open() ? EINVAL : ENOENT;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) {
        return EINVAL;
    }
    // For example, 25600 pages of 4096 bytes are 104857600 bytes, reported as 100 MiB.
    o_info.virtual_size = virtualPages * static_cast<std::uint64_t>(pageSize);
    o_info.resident_size = residentPages * static_cast<std::uint64_t>(pageSize);
    return 0;
}

std::shared_ptr<IMemoryInformation> CreateMemoryInformation()
{
    return std::make_shared<MemoryInformation>();
}

} // namespace vek

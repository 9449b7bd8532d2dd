#pragma once

#include "VekLoggingExport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vek {

// The process's memory use in mebibytes.
class VEKLOGGING_EXPORT IMemoryInformation
{
public:
    virtual float GetMemoryUsage() const = 0;
    virtual float GetPeakMemoryUsage() const = 0;

protected:
    // Not deleted through the interface: the owner knows the concrete type.
    ~IMemoryInformation() = default;
};

// Sizes of the current process in bytes; both 0 when they could not be read.
struct TaskInfo
{
    std::uint64_t virtual_size = 0;
    std::uint64_t resident_size = 0;
};

class VEKLOGGING_EXPORT MemoryInformation : public IMemoryInformation
{
public:
    // i_statm_path: the kernel's page counts of the process, replaceable for tests.
    explicit MemoryInformation(std::string i_statm_path = "/proc/self/statm");

    // The resident size.
    float GetMemoryUsage() const override;
    // The virtual size.
    float GetPeakMemoryUsage() const override;

    // Fills o_info from one read of the process's page counts; returns 0 on success, otherwise an error
    // number (o_info then stays zero).
    int GetCurrentTaskInfo(TaskInfo& o_info) const;

private:
    std::string m_statm_path;
};

VEKLOGGING_EXPORT std::shared_ptr<IMemoryInformation> CreateMemoryInformation();

} // namespace vek

#include "VekUtility/ThreadLocalPointer.h"

#include <atomic>
#include <vector>

namespace vek {

namespace {

std::atomic<std::size_t> g_nextSlot{0};
thread_local std::vector<void*> t_values;

} // namespace

ThreadLocalVoidPointer::ThreadLocalVoidPointer() : m_slot(g_nextSlot.fetch_add(1, std::memory_order_relaxed)) {}

void* ThreadLocalVoidPointer::Get() const
{
    return m_slot < t_values.size() ? t_values[m_slot] : nullptr;
}

void ThreadLocalVoidPointer::Set(void* ip_value)
{
    if (m_slot >= t_values.size()) {
        if (!ip_value)
            return;
        t_values.resize(m_slot + 1, nullptr);
    }
    t_values[m_slot] = ip_value;
}

} // namespace vek

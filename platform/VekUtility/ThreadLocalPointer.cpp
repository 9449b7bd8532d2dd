#include "VekUtility/ThreadLocalPointer.h"

#include <atomic>
#include <thread>
#include <vector>

namespace vek {

namespace {

std::atomic<std::size_t> g_nextSlot{0};
const std::thread::id g_mainThread = std::this_thread::get_id();

// A plain pointer, so that it stays readable after the thread's own destructors ran: the main thread's run before
// the static destructors, and engine objects freed there still clear their slots.
thread_local std::vector<void*>* t_values = nullptr;

// Frees a worker thread's table when the thread ends; the main thread's is left to the end of the process.
struct TableOwner
{
    ~TableOwner()
    {
        if (std::this_thread::get_id() == g_mainThread)
            return;
        delete t_values;
        t_values = nullptr;
    }
};
thread_local TableOwner t_tableOwner;

} // namespace

ThreadLocalVoidPointer::ThreadLocalVoidPointer() : m_slot(g_nextSlot.fetch_add(1, std::memory_order_relaxed)) {}

void* ThreadLocalVoidPointer::Get() const
{
    return t_values && m_slot < t_values->size() ? (*t_values)[m_slot] : nullptr;
}

void ThreadLocalVoidPointer::Set(void* ip_value)
{
    if (!t_values) {
        if (!ip_value)
            return;
        static_cast<void>(&t_tableOwner);
        t_values = new std::vector<void*>();
    }
    if (m_slot >= t_values->size()) {
        if (!ip_value)
            return;
        t_values->resize(m_slot + 1, nullptr);
    }
    (*t_values)[m_slot] = ip_value;
}

} // namespace vek

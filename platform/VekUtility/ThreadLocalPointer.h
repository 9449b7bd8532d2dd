#pragma once

#include "VekUtilityExport.h"

#include <cstddef>

namespace vek {

// One pointer per thread and per object: each thread sees only what it set itself, null until then.
// Threads: any thread may call Get and Set; the object itself must outlive its users.
class VEKUTILITY_EXPORT ThreadLocalVoidPointer
{
public:
    ThreadLocalVoidPointer();

    ThreadLocalVoidPointer(ThreadLocalVoidPointer const&) = delete;
    ThreadLocalVoidPointer& operator=(ThreadLocalVoidPointer const&) = delete;

    void* Get() const;
    void Set(void* ip_value);

private:
    // Slots are never reused, so a new object never sees a value left by a destroyed one.
    std::size_t m_slot;
};

template <class T> class ThreadLocalPointer
{
public:
    T* Get() const { return static_cast<T*>(m_pointer.Get()); }
    void Set(T* ip_value) { m_pointer.Set(ip_value); }

private:
    ThreadLocalVoidPointer m_pointer;
};

} // namespace vek

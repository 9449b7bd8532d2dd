#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace Loading {
namespace internal {

// Qt is not built with the thread sanitizer: it cannot see that waiting for a pool orders the waiter after the
// tasks. A task marks its end at an address the waiter takes once the pool is idle. Nothing without the sanitizer.
inline void markTaskEnd(void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(address);
#else
    (void)address;
#endif
}

inline void takeTaskEnds(void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(address);
#else
    (void)address;
#endif
}

} // namespace internal
} // namespace Loading

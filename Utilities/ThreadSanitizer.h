#pragma once

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace Utilities {

// Qt is not built with the thread sanitizer, so it cannot see that a queued call, a watcher's signal or waiting for
// an idle pool orders one thread's work after another's. The handing thread marks an address when its work is
// done; the taking thread takes the same address before it uses the work. Nothing without the sanitizer.
inline void markHandOver(void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(address);
#else
    (void)address;
#endif
}

inline void takeHandOver(void* address)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(address);
#else
    (void)address;
#endif
}

} // namespace Utilities

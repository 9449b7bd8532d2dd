#include "Utilities/RunnableFunction.h"

#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace Utilities {

// Qt is not built with the thread sanitizer, so it cannot see that a pool hands a task to its thread through
// Qt's own locks: the task tells it, so that what was written before the task was made counts as seen by run(),
// and by the destructor when a pool drops the task unrun.
RunnableFunction::RunnableFunction(std::function<void()> function) : m_function(std::move(function))
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(this);
#endif
}

RunnableFunction::~RunnableFunction()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(this);
#endif
}

void RunnableFunction::run()
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(this);
#endif
    if (m_function)
        m_function();
}

} // namespace Utilities

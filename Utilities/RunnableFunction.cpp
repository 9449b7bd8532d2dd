#include "Utilities/RunnableFunction.h"
#include "Utilities/ThreadSanitizer.h"

#include <utility>

namespace Utilities {

// Qt is not built with the thread sanitizer, so it cannot see that a pool hands a task to its thread through
// Qt's own locks: the task tells it, so that what was written before the task was made counts as seen by run(),
// and by the destructor when a pool drops the task unrun.
RunnableFunction::RunnableFunction(std::function<void()> function) : m_function(std::move(function))
{
    markHandOver(this);
}

RunnableFunction::~RunnableFunction()
{
    takeHandOver(this);
}

void RunnableFunction::run()
{
    takeHandOver(this);
    if (m_function)
        m_function();
}

} // namespace Utilities

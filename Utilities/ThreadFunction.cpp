#include "Utilities/ThreadFunction.h"
#include "Utilities/ThreadSanitizer.h"

#include "Logger/Log.h"

#include <utility>

namespace Utilities {

ThreadFunction::ThreadFunction(std::function<void()> function, bool deleteOnFinish, QObject* parent)
    : QThread(parent), m_function(std::move(function))
{
    if (!m_function)
        LOGGER_FATAL_ABORT("ThreadFunction", "target function cannot be empty.");
    if (deleteOnFinish)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// Qt is not built with the thread sanitizer, so it cannot see that the thread has finished before the object
// is deleted (through Qt's own locks, on deleteLater or wait()): the body's end tells it, so that what the body
// and its function did counts as seen by the destructor, whichever thread runs it.
ThreadFunction::~ThreadFunction()
{
    takeHandOver(this);
}

void ThreadFunction::run()
{
    m_function();
    markHandOver(this);
}

} // namespace Utilities

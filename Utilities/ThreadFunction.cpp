#include "Utilities/ThreadFunction.h"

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

ThreadFunction::~ThreadFunction() = default;

void ThreadFunction::run()
{
    m_function();
}

} // namespace Utilities

#pragma once

#include "UtilitiesExport.h"

#include <QRunnable>

#include <functional>

namespace Utilities {

// A function run as a task of a Qt thread pool; the pool deletes the runnable after it ran (Qt's default).
// The function runs on a pool thread and must let no exception escape: nothing above a pool task can handle
// it, so a function that can throw catches and reports its failure itself.
// Final: its constructor tells the thread sanitizer the task is complete, which a subclass's members would not be.
class UTILITIES_EXPORT RunnableFunction final : public QRunnable
{
public:
    explicit RunnableFunction(std::function<void()> function);
    ~RunnableFunction() override;

    // Calls the function when one is set.
    void run() override;

private:
    std::function<void()> m_function;
};

} // namespace Utilities

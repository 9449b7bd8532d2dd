#pragma once

#include "UtilitiesExport.h"

#include <QThread>

#include <functional>

namespace Utilities {

// A thread whose body is a function; the creator calls start(). With deleteOnFinish the object deletes itself
// once the body has returned and the event loop of the object's thread runs again.
//
// The body must let no exception escape: an exception leaving a thread body ends the process. A body that can
// throw catches and reports its failure itself. An empty function is a programming error: fatal log and abort.
class UTILITIES_EXPORT ThreadFunction : public QThread
{
public:
    ThreadFunction(std::function<void()> function, bool deleteOnFinish, QObject* parent = nullptr);
    ~ThreadFunction() override;

protected:
    void run() override;

private:
    std::function<void()> m_function;
};

} // namespace Utilities

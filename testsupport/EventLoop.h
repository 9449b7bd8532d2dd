#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace TestSupport {

// Runs an event loop (exec) until the condition holds or the time is up; returns the condition. The one bounded
// wait of the Qt test suites: never sleep for a fixed time instead.
inline bool runEventLoopUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

} // namespace TestSupport

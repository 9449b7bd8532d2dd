#pragma once

#include "CoreExport.h"

#include <functional>

class QObject;

namespace Core {

// Hands a function to an event loop, to run later.
//
// With a context object, the function is dropped when the context is destroyed before the function's turn; the
// context is checked on the thread that runs the function, so it should live on that thread.
class CORE_EXPORT Invokator
{
public:
    // Runs the function later from the GUI thread's event loop, also when called on the GUI thread. Callable
    // from any thread. Without an application object the function is dropped (and logged).
    static void invokeInGuiThread(std::function<void()> function, QObject* context = nullptr);

    // Runs the function later, once, from the calling thread's event loop. A thread without an event loop runs
    // it at once.
    static void invokeInCurrentThread(std::function<void()> function, QObject* context = nullptr);

    // Runs the function later from the event loop of the context's thread, also when called on that thread; dropped
    // when the context is gone by then. Callable from any thread while the context lives.
    static void invokeInThreadOf(QObject* context, std::function<void()> function);
};

} // namespace Core

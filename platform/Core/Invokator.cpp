#include "Core/Invokator.h"

#include "Logger/Log.h"
#include "Utilities/ThreadSanitizer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace Core {

namespace {

// A function with its context, dropped when the context is gone by its turn.
//
// Qt is not built with the thread sanitizer, so it cannot see that its event queue orders the call after what the
// queuing thread did before. Qt moves the call into its queued event last of all the queuing thread's writes to
// that event, so the move marks the hand-over there; the call and its end take it on the thread that runs them.
// The run marks it again for the thread that drops the emptied call.
class GuardedCall
{
public:
    GuardedCall(std::function<void()> function, QObject* context)
        : m_function(std::move(function)), m_context(context), m_hasContext(context != nullptr)
    {
    }

    GuardedCall(GuardedCall&& other) noexcept
        : m_function(std::move(other.m_function)), m_context(std::move(other.m_context)),
          m_hasContext(other.m_hasContext)
    {
        Utilities::markHandOver(this);
    }

    GuardedCall(const GuardedCall&) = delete;
    GuardedCall& operator=(const GuardedCall&) = delete;
    GuardedCall& operator=(GuardedCall&&) = delete;

    // Also when Qt drops the call unrun, on whatever thread that is.
    ~GuardedCall() { Utilities::takeHandOver(this); }

    void operator()()
    {
        Utilities::takeHandOver(this);
        {
            // Qt may drop its last reference to the call on the queuing thread after the call has run: what the
            // function holds ends here, on the thread that ran it.
            const std::function<void()> function = std::move(m_function);
            const QPointer<QObject> context = std::move(m_context);
            if ((!m_hasContext || context) && function)
                function();
        }
        Utilities::markHandOver(this);
    }

private:
    std::function<void()> m_function;
    QPointer<QObject> m_context;
    bool m_hasContext;
};

} // namespace

void Invokator::invokeInGuiThread(std::function<void()> function, QObject* context)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        LOGGER_ERROR("Invokator", "no application object, function dropped.");
        return;
    }
    QMetaObject::invokeMethod(application, GuardedCall(std::move(function), context), Qt::QueuedConnection);
}

void Invokator::invokeInThreadOf(QObject* context, std::function<void()> function)
{
    if (!context) {
        LOGGER_ERROR("Invokator", "no context object, function dropped.");
        return;
    }
    QMetaObject::invokeMethod(context, GuardedCall(std::move(function), context), Qt::QueuedConnection);
}

void Invokator::invokeInCurrentThread(std::function<void()> function, QObject* context)
{
    GuardedCall call(std::move(function), context);
    if (!QThread::currentThread()->eventDispatcher()) {
        call();
        return;
    }
    QTimer::singleShot(0, std::move(call));
}

} // namespace Core

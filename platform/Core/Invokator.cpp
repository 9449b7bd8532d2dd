#include "Core/Invokator.h"

#include "Logger/Log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace Core {

namespace {

std::function<void()> guarded(std::function<void()> i_function, QObject* i_context)
{
    const bool hasContext = i_context != nullptr;
    return [function = std::move(i_function), context = QPointer<QObject>(i_context), hasContext] {
        if (hasContext && !context)
            return;
        if (function)
            function();
    };
}

} // namespace

void Invokator::invokeInGuiThread(std::function<void()> function, QObject* context)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        LOGGER_ERROR("Invokator", "no application object, function dropped.");
        return;
    }
    QMetaObject::invokeMethod(application, guarded(std::move(function), context), Qt::QueuedConnection);
}

void Invokator::invokeInCurrentThread(std::function<void()> function, QObject* context)
{
    auto call = guarded(std::move(function), context);
    if (!QThread::currentThread()->eventDispatcher()) {
        call();
        return;
    }
    QTimer::singleShot(0, std::move(call));
}

} // namespace Core

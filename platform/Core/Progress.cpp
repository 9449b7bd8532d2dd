/*
 * Turns a value and a total into a scaled integer status and signals it when it has moved far
 * enough. Setters that touch the value, the total or the listener range store their input under
 * m_mutex, let updateStatus() decide, and emit a copy of the status taken under that lock. The
 * error code and message are only stored, with no signal.
 */
#include "Core/Progress.h"

#include <algorithm>
#include <cstdlib>

namespace Core {

IProgress::~IProgress() = default;

Progress::Progress(bool cancelable, QObject* parent) : QObject(parent), m_cancelable(cancelable) {}

Progress::~Progress() = default;

void Progress::setDescription(const QString& description)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_description == description)
            return;
        m_description = description;
    }
    // Emitted once the lock is gone: a directly connected slot may call back into this object, and
    // std::mutex is not recursive.
    emit descriptionChanged(description);
}

QString Progress::getDescription() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_description;
}

void Progress::setTotal(qint64 total)
{
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_total = total;
        if (!updateStatus())
            return;
        status = m_status;
    }
    emit statusChanged(status);
}

qint64 Progress::getTotal() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

void Progress::setValue(qint64 value)
{
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_value = value;
        if (!updateStatus())
            return;
        status = m_status;
    }
    emit statusChanged(status);
}

qint64 Progress::getValue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_value;
}

void Progress::step()
{
    advance(1);
}

void Progress::advance(qint64 units)
{
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A negative value means busy, so counting starts from 0: advance(5) at -1 gives 5, not 4.
        m_value = std::max<qint64>(m_value, 0) + units;
        if (!updateStatus())
            return;
        status = m_status;
    }
    emit statusChanged(status);
}

int Progress::getStatus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status;
}

void Progress::setListenerRange(int range)
{
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_range = std::max(range, 1);
        if (!updateStatus())
            return;
        status = m_status;
    }
    emit statusChanged(status);
}

void Progress::setStatusStep(int step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The status is not recomputed here; a change held back by the old step waits for the next
    // update.
    m_statusStep = std::max(step, 1);
}

int Progress::getStatusStep() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statusStep;
}

void Progress::setErrorCode(int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errorCode = code;
}

int Progress::getErrorCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorCode;
}

void Progress::setErrorMessage(const QString& message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errorMessage = message;
}

QString Progress::getErrorMessage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errorMessage;
}

bool Progress::isCancelable() const
{
    // No lock: the member is const.
    return m_cancelable;
}

bool Progress::isCanceled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_canceled;
}

void Progress::setCanceled(bool canceled)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_canceled == canceled)
            return;
        m_canceled = canceled;
    }
    emit canceledFlagChanged(canceled);
}

bool Progress::updateStatus()
{
    int status = -1;
    if (m_value >= 0) {
        // Without a positive total there is nothing to divide by, so the status stays 0.
        if (m_total <= 0)
            status = 0;
        else
            status = static_cast<int>(std::min(m_value, m_total) * static_cast<double>(m_range) / m_total);
    }
    if (status == m_status)
        return false;
    const bool busyChange = (status < 0) != (m_status < 0);
    // m_status is the last reported status, so small moves add up: with step 5 and 25 reported, 29
    // is held back and 30 passes.
    if (!busyChange && status != m_range && std::abs(status - m_status) < m_statusStep)
        return false;
    m_status = status;
    return true;
}

} // namespace Core

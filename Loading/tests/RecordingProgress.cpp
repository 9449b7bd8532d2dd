/*
 * Stores progress state and logs the description, total, value and error setters as text in call
 * order; advances and cancellation change state without an entry. One mutex guards all of it, so a
 * test can read while a load on another thread reports. Cancelling comes from setCanceled, a unit
 * threshold or a query count.
 */
#include "RecordingProgress.h"

namespace LoadingTest {

using Lock = std::lock_guard<std::mutex>;

// Expects the caller to hold m_mutex; locking it again here would deadlock.
void RecordingProgress::record(std::string call)
{
    m_calls.push_back(std::move(call));
}

void RecordingProgress::setDescription(const QString& description)
{
    Lock lock(m_mutex);
    m_description = description;
    record("setDescription(" + description.toStdString() + ")");
}

QString RecordingProgress::getDescription() const
{
    Lock lock(m_mutex);
    return m_description;
}

void RecordingProgress::setTotal(qint64 total)
{
    Lock lock(m_mutex);
    m_total = total;
    record("setTotal(" + std::to_string(total) + ")");
}

qint64 RecordingProgress::getTotal() const
{
    Lock lock(m_mutex);
    return m_total;
}

void RecordingProgress::setValue(qint64 value)
{
    Lock lock(m_mutex);
    m_value = value;
    record("setValue(" + std::to_string(value) + ")");
}

qint64 RecordingProgress::getValue() const
{
    Lock lock(m_mutex);
    return m_value;
}

void RecordingProgress::step()
{
    advance(1);
}

void RecordingProgress::advance(qint64 units)
{
    Lock lock(m_mutex);
    // A negative value counts as 0 first: from -1, advance(5) gives 5, not 4.
    m_value = (m_value < 0 ? 0 : m_value) + units;
    m_reported += units;
    if (m_cancelAfter >= 0 && m_reported >= m_cancelAfter)
        m_canceled = true;
}

void RecordingProgress::setErrorCode(int code)
{
    Lock lock(m_mutex);
    m_errorCode = code;
    record("setErrorCode(" + std::to_string(code) + ")");
}

int RecordingProgress::getErrorCode() const
{
    Lock lock(m_mutex);
    return m_errorCode;
}

void RecordingProgress::setErrorMessage(const QString& message)
{
    Lock lock(m_mutex);
    m_errorMessage = message;
    record("setErrorMessage(" + message.toStdString() + ")");
}

QString RecordingProgress::getErrorMessage() const
{
    Lock lock(m_mutex);
    return m_errorMessage;
}

bool RecordingProgress::isCanceled() const
{
    Lock lock(m_mutex);
    // Equality fires once, so a later setCanceled(false) holds; the default -1 does not match a
    // count that starts at 1.
    if (++m_queries == m_cancelAtQuery)
        m_canceled = true;
    return m_canceled;
}

void RecordingProgress::cancelAtQuery(int query)
{
    Lock lock(m_mutex);
    // Counts from the object's first query, so a number already passed no longer cancels.
    m_cancelAtQuery = query;
}

void RecordingProgress::setCanceled(bool canceled)
{
    Lock lock(m_mutex);
    m_canceled = canceled;
}

std::vector<std::string> RecordingProgress::calls() const
{
    Lock lock(m_mutex);
    return m_calls;
}

qint64 RecordingProgress::reportedUnits() const
{
    Lock lock(m_mutex);
    return m_reported;
}

void RecordingProgress::cancelAfter(qint64 units)
{
    Lock lock(m_mutex);
    m_cancelAfter = units;
    // Units reported earlier count too: with 10 reported, cancelAfter(8) cancels at once.
    if (units >= 0 && m_reported >= units)
        m_canceled = true;
}

} // namespace LoadingTest

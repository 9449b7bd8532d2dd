#pragma once

#include "Core/IProgress.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace LoadingTest {

// A progress that records every call that changes it, in order, and can be cancelled at a chosen unit count.
class RecordingProgress : public Core::IProgress
{
public:
    void setDescription(const QString& description) override;
    QString getDescription() const override;
    void setTotal(qint64 total) override;
    qint64 getTotal() const override;
    void setValue(qint64 value) override;
    qint64 getValue() const override;
    void step() override;
    void advance(qint64 units) override;
    int getStatus() const override { return 0; }
    void setListenerRange(int) override {}
    void setErrorCode(int code) override;
    int getErrorCode() const override;
    void setErrorMessage(const QString& message) override;
    QString getErrorMessage() const override;
    bool isCancelable() const override { return true; }
    bool isCanceled() const override;
    void setCanceled(bool canceled) override;

    std::vector<std::string> calls() const;
    // Units reported through step and advance.
    qint64 reportedUnits() const;
    // Cancels once this many units have been reported (negative: never).
    void cancelAfter(qint64 units);
    // Cancels when asked the n-th time (1 for the first query) whether the load was cancelled.
    void cancelAtQuery(int query);

private:
    void record(std::string call);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    QString m_description;
    qint64 m_total = 100;
    qint64 m_value = 0;
    qint64 m_reported = 0;
    qint64 m_cancelAfter = -1;
    mutable int m_queries = 0;
    int m_cancelAtQuery = -1;
    int m_errorCode = 0;
    QString m_errorMessage;
    mutable bool m_canceled = false;
};

} // namespace LoadingTest

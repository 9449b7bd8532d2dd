#pragma once

#include "Core/IProgress.h"
#include "CoreExport.h"

#include <QObject>

#include <mutex>

namespace Core {

// The progress object of the application (see Core/IProgress.h), shared as std::shared_ptr<IProgress>. Its
// signals report changes from the thread that made them; receivers on other threads get them queued.
// statusChanged is emitted only when the scaled status changes, so a listener range of the width of a bar in
// pixels gives at most one signal per pixel; a status step above 1 thins the signals further: a new status is
// reported once it moved at least that many units from the last reported one, or reached the range's end, or
// entered or left busy.
//
// Threads: every operation may be called from any thread.
class CORE_EXPORT Progress : public QObject, public IProgress
{
    Q_OBJECT

public:
    explicit Progress(bool cancelable, QObject* parent = nullptr);
    ~Progress() override;

    void setDescription(const QString& description) override;
    QString getDescription() const override;
    void setTotal(qint64 total) override;
    qint64 getTotal() const override;
    void setValue(qint64 value) override;
    qint64 getValue() const override;
    void step() override;
    void advance(qint64 units) override;
    int getStatus() const override;
    void setListenerRange(int range) override;
    // At least 1; 1 (the default) reports every change of the status.
    void setStatusStep(int step);
    int getStatusStep() const;
    void setErrorCode(int code) override;
    int getErrorCode() const override;
    void setErrorMessage(const QString& message) override;
    QString getErrorMessage() const override;
    bool isCancelable() const override;
    bool isCanceled() const override;
    void setCanceled(bool canceled) override;

signals:
    void statusChanged(int status);
    void descriptionChanged(const QString& description);
    void canceledFlagChanged(bool canceled);

private:
    // Call with m_mutex held; returns whether the status changed.
    bool updateStatus();

    mutable std::mutex m_mutex;
    const bool m_cancelable;
    QString m_description;
    qint64 m_total = 100;
    qint64 m_value = 0;
    int m_range = 100;
    int m_statusStep = 1;
    int m_status = 0;
    int m_errorCode = 0;
    QString m_errorMessage;
    bool m_canceled = false;
};

} // namespace Core

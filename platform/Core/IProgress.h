#pragma once

#include "CoreExport.h"

#include <QString>
#include <QtGlobal>

namespace Core {

// Progress and cancellation of one background operation, shared between the operation (which reports) and its
// owner (which shows it and may cancel). The work is counted in units: the value is the units done of a total;
// a negative value means busy, extent not known yet. The status is the value scaled to the listener range
// (0..range), or -1 while busy: what a progress bar shows.
//
// Cancellation is a request that the operation polls. isCancelable only tells a user interface whether to offer
// it; setCanceled works either way.
//
// Threads: implementations are callable from any thread.
class CORE_EXPORT IProgress
{
public:
    // Defined in the library, so that the interface has one type identity in every library that uses it.
    virtual ~IProgress();

    virtual void setDescription(const QString& description) = 0;
    virtual QString getDescription() const = 0;

    // Total amount of work in units (100 until set); 0 or less: not known.
    virtual void setTotal(qint64 total) = 0;
    virtual qint64 getTotal() const = 0;
    // Units done; negative: busy.
    virtual void setValue(qint64 value) = 0;
    virtual qint64 getValue() const = 0;
    // Advances by one unit, or by several; a busy progress starts from 0.
    virtual void step() = 0;
    virtual void advance(qint64 units) = 0;

    virtual int getStatus() const = 0;
    virtual void setListenerRange(int range) = 0;

    virtual void setErrorCode(int code) = 0;
    virtual int getErrorCode() const = 0;
    // Why the operation failed, for the user (the system's reason, "the file does not exist"); empty when the
    // failure has no cause worth telling.
    virtual void setErrorMessage(const QString& message) = 0;
    virtual QString getErrorMessage() const = 0;

    virtual bool isCancelable() const = 0;
    virtual bool isCanceled() const = 0;
    virtual void setCanceled(bool canceled) = 0;
};

} // namespace Core

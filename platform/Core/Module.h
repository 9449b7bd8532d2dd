#pragma once

#include "Core/FinishedFunction.h"
#include "CoreExport.h"

#include <QObject>

namespace Core {

// One part of the running application, added to a flavour (Core/Flavour.h). The flavour loader starts the
// modules of a flavour in the order they were added, each after the previous one reported completion, and stops
// them in the reverse order. When a flavour is replaced by another one, a running module that is equal to a
// module of the next flavour (isEqual) is restarted instead of being stopped and started again.
//
// Threads: every operation is called on the GUI thread; the finished function must be called there too, exactly
// once, at once or later.
class CORE_EXPORT Module : public QObject
{
    Q_OBJECT

public:
    explicit Module(QObject* parent = nullptr);
    ~Module() override;

    // True when the other module stands for the same part of the application; by default when both are of
    // the same class.
    virtual bool isEqual(const Module& other) const;

    virtual void onStart(FinishedFunction finished) = 0;
    virtual void onRestart(FinishedFunction finished) = 0;
    virtual void onStop() = 0;
};

} // namespace Core

#pragma once

#include "Core/FinishedFunction.h"
#include "CoreExport.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>

namespace Core {

// Runs asynchronous steps one after the other. A step gets a finished function and calls it exactly once, at
// once or later: true runs the next step, false drops the remaining steps. The completion is called once, with
// false after a failed step or true after the last step (at once when start() finds no step).
//
// Steps may push further steps while they run. The owner may destroy the invokator inside the completion, or
// inside a step; a finished function called after that, or a second time, is ignored.
//
// Threads: one thread, the invokator's; steps must call their finished function on it.
class CORE_EXPORT SequentialInvokator : public QObject
{
    Q_OBJECT

public:
    using Step = std::function<void(const FinishedFunction&)>;

    explicit SequentialInvokator(FinishedFunction completion, QObject* parent = nullptr);
    ~SequentialInvokator() override;

    void pushBack(Step step);
    // Ahead of every queued step: of several steps pushed to the front, the last pushed runs first.
    void pushFront(Step step);

    // Runs the first step; later calls do nothing.
    void start();
    bool isRunning() const;

private:
    void runSteps();
    void onStepFinished(unsigned long long stepId, bool result);
    void finish(bool result);

    FinishedFunction m_completion;
    std::deque<Step> m_steps;
    std::shared_ptr<bool> m_alive;
    unsigned long long m_stepId = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_waiting = false;
    bool m_insideStep = false;
    bool m_stepResult = false;
};

} // namespace Core

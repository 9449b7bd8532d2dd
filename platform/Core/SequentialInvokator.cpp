/*
 * Drives a queue of callbacks from two places: the loop in runSteps() and the finished function
 * handed to each step. A step that finishes before it returns only leaves its result for the loop;
 * one that finishes later re-enters through onStepFinished(), which resumes the loop or ends the
 * run.
 */
#include "Core/SequentialInvokator.h"

#include "Logger/Log.h"

namespace Core {

// m_alive is the only strong reference, so the weak copies expire with this object.
SequentialInvokator::SequentialInvokator(FinishedFunction completion, QObject* parent)
    : QObject(parent), m_completion(std::move(completion)), m_alive(std::make_shared<bool>(true))
{
}

SequentialInvokator::~SequentialInvokator() = default;

void SequentialInvokator::pushBack(Step step)
{
    if (!step) {
        LOGGER_WARN("SequentialInvokator", "empty step ignored.");
        return;
    }
    m_steps.push_back(std::move(step));
}

void SequentialInvokator::pushFront(Step step)
{
    if (!step) {
        LOGGER_WARN("SequentialInvokator", "empty step ignored.");
        return;
    }
    m_steps.push_front(std::move(step));
}

void SequentialInvokator::start()
{
    if (m_started)
        return;
    m_started = true;
    runSteps();
}

bool SequentialInvokator::isRunning() const
{
    return m_started && !m_finished;
}

void SequentialInvokator::runSteps()
{
    // A loop rather than recursion: steps that finish at once do not deepen the stack.
    while (true) {
        if (m_steps.empty()) {
            finish(true);
            return;
        }
        Step step = std::move(m_steps.front());
        // Removed before the call, so that a step pushed to the front from inside this one runs
        // next.
        m_steps.pop_front();
        const unsigned long long id = ++m_stepId;
        m_waiting = true;
        m_insideStep = true;
        std::weak_ptr<bool> alive = m_alive;
        step([this, alive, id](bool result) {
            if (alive.expired())
                return;
            onStepFinished(id, result);
        });
        // The step may have destroyed this object; no member may be touched before this check.
        if (alive.expired())
            return;
        m_insideStep = false;
        if (m_waiting)
            return;
        if (!m_stepResult) {
            finish(false);
            return;
        }
    }
}

void SequentialInvokator::onStepFinished(unsigned long long stepId, bool result)
{
    // The id catches a late call from an earlier step: id 3 is ignored while step 4 waits.
    if (m_finished || stepId != m_stepId || !m_waiting) {
        LOGGER_WARN("SequentialInvokator", "finished function called twice or too late; ignored.");
        return;
    }
    m_waiting = false;
    m_stepResult = result;
    // Still inside the step's call: the loop in runSteps() reads the result.
    if (m_insideStep)
        return;
    if (!result)
        finish(false);
    else
        runSteps();
}

void SequentialInvokator::finish(bool result)
{
    m_finished = true;
    m_steps.clear();
    // Moved to a local, so that the function outlives this object if the call destroys it.
    FinishedFunction completion = std::move(m_completion);
    m_completion = nullptr;
    // The owner may destroy this object inside the completion: touch no member after the call.
    if (completion)
        completion(result);
}

} // namespace Core

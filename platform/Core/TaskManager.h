#pragma once

#include "CoreExport.h"

#include <QList>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Core {

class Task;

// Runs queued tasks (Core/Task.h) on worker threads, higher priority first, in queue order within a priority.
// Workers run only between start() and stop(); tasks added meanwhile wait in the queue. A consumer that needs a
// result at once calls the task's perform() itself.
//
// Threads: every operation may be called from any thread. stop() and the destructor wait for the running tasks
// to end.
class CORE_EXPORT TaskManager : public QObject
{
    Q_OBJECT

public:
    enum TaskPriority { NormalPriority = 0, HighPriority = 1 };

    explicit TaskManager(QObject* parent = nullptr);
    // Stops, and drops the tasks still queued.
    ~TaskManager() override;

    // Queues the task; a task already queued is not queued twice.
    void addTask(std::shared_ptr<Task> task, int priority = NormalPriority);
    // Takes queued tasks out; a task that a worker already runs is not affected.
    void removeTask(const std::shared_ptr<Task>& task);
    void removeTasks(const QList<std::shared_ptr<Task>>& tasks);

    void start();
    void stop();
    bool isStarted() const;
    int getWorkerCount() const;

private:
    struct Queued
    {
        std::shared_ptr<Task> task;
        int priority;
    };

    void work(unsigned long long generation);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    std::vector<std::thread> m_workers;
    const int m_workerCount;
    // Changed by stop(): workers of an older generation end.
    unsigned long long m_generation = 0;
};

} // namespace Core

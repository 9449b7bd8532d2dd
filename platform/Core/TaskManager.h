#pragma once

#include "CoreExport.h"

#include <QList>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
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
    enum TaskPriority
    {
        NormalPriority = 0,
        HighPriority = 1
    };

    // One worker fewer than the machine has cores (at least one).
    explicit TaskManager(QObject* parent = nullptr);
    // The given number of workers (at least one).
    explicit TaskManager(int workerCount, QObject* parent = nullptr);
    // Stops, and drops the tasks still queued.
    ~TaskManager() override;

    // Queues the task; a task already queued is not queued twice.
    void addTask(std::shared_ptr<Task> task, int priority = NormalPriority);
    // Takes queued tasks out; a task that a worker already runs is not affected.
    void removeTask(const std::shared_ptr<Task>& task);
    void removeTasks(const QList<std::shared_ptr<Task>>& tasks);

    // One request made of the manager: the recording seam through which tests see how their code schedules
    // work on this manager.
    struct Call
    {
        enum Kind
        {
            Add,
            Remove,
            RemoveMany
        };
        Kind kind;
        QList<std::shared_ptr<Task>> tasks; // one task for Add and Remove
        int priority;                       // Add only
    };
    using Recorder = std::function<void(const Call&)>;
    // Every later addTask, removeTask and removeTasks is handed to the recorder after it took effect, on the
    // calling thread, outside the manager's lock; an empty function stops the recording.
    void setRecorder(Recorder recorder);
    // The queued tasks, in the order the workers take them.
    QList<std::shared_ptr<Task>> getQueuedTasks() const;

    void start();
    void stop();
    bool isStarted() const;
    int getWorkerCount() const;

private:
    // One queue per priority, highest first; the index finds a queued task's place without a search, so that
    // queueing or withdrawing tens of thousands of tasks costs no more per task than a handful.
    using Level = std::list<std::shared_ptr<Task>>;
    struct Place
    {
        int priority;
        Level::iterator position;
    };

    // Under the lock: takes the task out of the queue; false when it was not queued.
    bool unqueue(const Task* task);
    void work(unsigned long long generation);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, Level, std::greater<int>> m_levels;
    std::unordered_map<const Task*, Place> m_places;
    std::vector<std::thread> m_workers;
    const int m_workerCount;
    Recorder m_recorder;
    // Changed by stop(): workers of an older generation end.
    unsigned long long m_generation = 0;
};

} // namespace Core

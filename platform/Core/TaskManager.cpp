/*
 * Keeps queued tasks in one list per priority, with an index from each task to its list position;
 * both change together under m_mutex. Workers sleep on m_wake, take the front task of the highest
 * level and perform it unlocked. stop() moves the generation on, which ends the workers, and a
 * later start() creates new ones.
 */
#include "Core/TaskManager.h"

#include "Core/Task.h"

#include <QThread>

#include <algorithm>

namespace Core {

// An ideal count of 8 gives 7 workers; a count of 1 gives 0, which max() raises to 1.
TaskManager::TaskManager(QObject* parent) : QObject(parent), m_workerCount(std::max(1, QThread::idealThreadCount() - 1))
{
}

TaskManager::TaskManager(int workerCount, QObject* parent) : QObject(parent), m_workerCount(std::max(1, workerCount)) {}

TaskManager::~TaskManager()
{
    stop();
}

void TaskManager::addTask(std::shared_ptr<Task> task, int priority)
{
    if (!task)
        return;
    Recorder recorder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recorder = m_recorder;
        // A task already queued keeps its place and its old priority, even when this call names a
        // higher one; the recorder is told of the call all the same.
        if (m_places.count(task.get()) == 0) {
            // Behind every task of the same or a higher priority.
            Level& level = m_levels[priority];
            const Task* key = task.get();
            m_places.emplace(key, Place{priority, level.insert(level.end(), task)});
        }
    }
    m_wake.notify_one();
    if (recorder)
        recorder(Call{Call::Add, {task}, priority});
}

void TaskManager::removeTask(const std::shared_ptr<Task>& task)
{
    Recorder recorder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recorder = m_recorder;
        unqueue(task.get());
    }
    if (recorder)
        recorder(Call{Call::Remove, {task}, 0});
}

void TaskManager::removeTasks(const QList<std::shared_ptr<Task>>& tasks)
{
    Recorder recorder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recorder = m_recorder;
        for (const std::shared_ptr<Task>& task : tasks)
            unqueue(task.get());
    }
    if (recorder)
        recorder(Call{Call::RemoveMany, tasks, 0});
}

bool TaskManager::unqueue(const Task* task)
{
    const auto place = m_places.find(task);
    if (place == m_places.end())
        return false;
    const auto level = m_levels.find(place->second.priority);
    level->second.erase(place->second.position);
    // No empty level may stay: work() takes the front of the first level without checking it.
    if (level->second.empty())
        m_levels.erase(level);
    m_places.erase(place);
    return true;
}

void TaskManager::setRecorder(Recorder recorder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recorder = std::move(recorder);
}

QList<std::shared_ptr<Task>> TaskManager::getQueuedTasks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<std::shared_ptr<Task>> tasks;
    tasks.reserve(static_cast<int>(m_places.size()));
    for (const auto& level : m_levels) {
        for (const std::shared_ptr<Task>& task : level.second)
            tasks.append(task);
    }
    return tasks;
}

void TaskManager::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_workers.empty())
        return;
    for (int i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this, generation = m_generation] { work(generation); });
}

void TaskManager::stop()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        // The threads are moved out and joined without the lock, because a worker needs m_mutex to
        // see the new generation and end.
        workers.swap(m_workers);
    }
    m_wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

bool TaskManager::isStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_workers.empty();
}

int TaskManager::getWorkerCount() const
{
    return m_workerCount;
}

void TaskManager::work(unsigned long long generation)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this, generation] { return m_generation != generation || !m_places.empty(); });
        // Tested before the queue is touched, so the tasks still queued stay there for the next
        // start().
        if (m_generation != generation)
            return;
        std::shared_ptr<Task> task = m_levels.begin()->second.front();
        unqueue(task.get());
        lock.unlock();
        task->perform();
        // Dropped before locking again: this may be the last reference, and the task's destructor
        // must not run under m_mutex.
        task.reset();
        lock.lock();
    }
}

} // namespace Core

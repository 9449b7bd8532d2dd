#include "Core/TaskManager.h"

#include "Core/Task.h"

#include <QThread>

#include <algorithm>

namespace Core {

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
    const Call call{Call::Add, {task}, priority};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool queued =
            std::any_of(m_queue.begin(), m_queue.end(), [&task](const Queued& entry) { return entry.task == task; });
        if (!queued) {
            // Behind every task of the same or a higher priority.
            const auto position = std::find_if(m_queue.begin(), m_queue.end(),
                                               [priority](const Queued& entry) { return entry.priority < priority; });
            m_queue.insert(position, Queued{std::move(task), priority});
        }
    }
    m_wake.notify_one();
    record(call);
}

void TaskManager::removeTask(const std::shared_ptr<Task>& task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.erase(
            std::remove_if(m_queue.begin(), m_queue.end(), [&task](const Queued& entry) { return entry.task == task; }),
            m_queue.end());
    }
    record(Call{Call::Remove, {task}, 0});
}

void TaskManager::removeTasks(const QList<std::shared_ptr<Task>>& tasks)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                     [&tasks](const Queued& entry) { return tasks.contains(entry.task); }),
                      m_queue.end());
    }
    record(Call{Call::RemoveMany, tasks, 0});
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
    for (const Queued& entry : m_queue)
        tasks.append(entry.task);
    return tasks;
}

void TaskManager::record(const Call& call) const
{
    Recorder recorder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recorder = m_recorder;
    }
    if (recorder)
        recorder(call);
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
        m_wake.wait(lock, [this, generation] { return m_generation != generation || !m_queue.empty(); });
        if (m_generation != generation)
            return;
        std::shared_ptr<Task> task = std::move(m_queue.front().task);
        m_queue.pop_front();
        lock.unlock();
        task->perform();
        task.reset();
        lock.lock();
    }
}

} // namespace Core

#pragma once

#include <Core/TaskManager.h>

#include <QPointer>

#include <memory>
#include <vector>

namespace TestSupport {

// A Core::TaskManager published in the objects pool under its class name for the life of the object, with every
// request made of it recorded. Its workers run only after start(), so a test sees the queue as its code left it.
class PublishedTaskManager
{
public:
    explicit PublishedTaskManager(int workerCount = 2);
    // Erases the manager from the pool (which destroys it) unless erase() already did.
    ~PublishedTaskManager();
    PublishedTaskManager(const PublishedTaskManager&) = delete;
    PublishedTaskManager& operator=(const PublishedTaskManager&) = delete;

    Core::TaskManager* get() const { return m_manager; }
    Core::TaskManager* operator->() const { return m_manager; }
    // As the shell does when it resets its workspace.
    void erase();

    const std::vector<Core::TaskManager::Call>& calls() const { return *m_calls; }
    std::vector<Core::TaskManager::Call> calls(Core::TaskManager::Call::Kind kind) const;
    void clearCalls() { m_calls->clear(); }

private:
    QPointer<Core::TaskManager> m_manager;
    std::shared_ptr<std::vector<Core::TaskManager::Call>> m_calls;
};

} // namespace TestSupport

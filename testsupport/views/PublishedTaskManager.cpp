/*
 * Registers a task manager in the process-wide objects pool and logs the requests made of it. The
 * pool destroys the manager on erasure, so the fixture holds it through a pointer that clears
 * itself.
 */
#include "testsupport/views/PublishedTaskManager.h"

#include <Core/ObjectsPool.h>

#include <gtest/gtest.h>

namespace TestSupport {

PublishedTaskManager::PublishedTaskManager(int workerCount)
    : m_manager(new Core::TaskManager(workerCount)), m_calls(std::make_shared<std::vector<Core::TaskManager::Call>>())
{
    // The recorder runs on the calling thread: the tests make their requests on the UI thread.
    m_manager->setRecorder([calls = m_calls](const Core::TaskManager::Call& call) { calls->push_back(call); });
    const bool added = Core::ObjectsPool::getInstance().add(
        m_manager, QString::fromLatin1(Core::TaskManager::staticMetaObject.className()), true);
    EXPECT_TRUE(added) << "a task manager is already published";
}

PublishedTaskManager::~PublishedTaskManager()
{
    erase();
}

void PublishedTaskManager::erase()
{
    // The QPointer is null once the manager has been destroyed, so the destructor can follow an
    // explicit erase without erasing twice.
    if (m_manager)
        Core::ObjectsPool::getInstance().erase(m_manager);
}

std::vector<Core::TaskManager::Call> PublishedTaskManager::calls(Core::TaskManager::Call::Kind kind) const
{
    std::vector<Core::TaskManager::Call> selected;
    for (const Core::TaskManager::Call& call : *m_calls) {
        if (call.kind == kind)
            selected.push_back(call);
    }
    return selected;
}

} // namespace TestSupport

/*
 * Keeps named services in one map behind one mutex. A record enters through add, which also ties
 * the object's destroyed signal to forget, and leaves through erase or, when the object dies
 * elsewhere, through forget. Both removals search by object, since one object may stand under
 * several names. Look-ups hand out plain pointers after the lock is released, so finding an object
 * does not keep it alive.
 */
#include "Core/ObjectsPool.h"

#include "Logger/Log.h"

#include <QThread>

namespace Core {

ObjectsPool& ObjectsPool::getInstance()
{
    // Never destroyed: services may be erased during static destruction of other libraries.
    static ObjectsPool* const instance = new ObjectsPool;
    return *instance;
}

ObjectsPool::ObjectsPool() = default;

ObjectsPool::~ObjectsPool() = default;

QObject* ObjectsPool::find(const QString& name, bool required) const
{
    return findEntry(name, required).second;
}

ObjectsPool::Entry ObjectsPool::findEntry(const QString& name, bool required) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_records.find(name);
        if (it != m_records.end())
            return it->second.entry;
    }
    if (required)
        LOGGER_FATAL_ABORT("ObjectsPool", "required object \"" << name << "\" is not registered!");
    return {nullptr, nullptr};
}

bool ObjectsPool::add(QObject* object, const QString& name, bool owned)
{
    return add(Entry{object, object}, name, owned);
}

bool ObjectsPool::add(const Entry& entry, const QString& name, bool owned)
{
    if (!entry.second || !entry.first || name.isEmpty()) {
        LOGGER_WARN("ObjectsPool", "cannot add a null object or an empty name (\"" << name << "\").");
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_records.count(name)) {
        LOGGER_WARN("ObjectsPool", "an object is already registered as \"" << name << "\".");
        return false;
    }
    Record& record = m_records[name];
    record.entry = entry;
    record.owned = owned;
    // Without a receiver object the lambda runs directly on the thread that destroys the object.
    record.destroyed = QObject::connect(entry.second, &QObject::destroyed, [this](QObject* gone) { forget(gone); });
    return true;
}

void ObjectsPool::erase(QObject* object)
{
    if (!object)
        return;
    bool owned = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_records.begin(); it != m_records.end();) {
            if (it->second.entry.second != object) {
                ++it;
                continue;
            }
            // One owning entry is enough: an object under two names, one of them owned, is
            // destroyed once, after both entries are gone.
            owned = owned || it->second.owned;
            QObject::disconnect(it->second.destroyed);
            it = m_records.erase(it);
        }
    }
    if (!owned)
        return;
    // Done outside the lock, because the object's destructor may use the pool itself. From another
    // thread the deletion waits for the event loop of the object's thread, so the object can
    // outlive this call.
    if (object->thread() == QThread::currentThread())
        delete object;
    else
        object->deleteLater();
}

void ObjectsPool::forget(QObject* object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_records.begin(); it != m_records.end();) {
        // Only the address is compared: the derived parts of the object are already destroyed
        // here.
        if (it->second.entry.second == object)
            it = m_records.erase(it);
        else
            ++it;
    }
}

void ObjectsPool::abortOnWrongClass(const char* className)
{
    LOGGER_FATAL_ABORT("ObjectsPool", "required object \"" << className << "\" is not of that class!");
}

} // namespace Core

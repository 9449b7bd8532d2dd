/*
 * Guards the planning's set of object references with a mutex and raises the modified flag only
 * when an insertion or a removal really changes the set.
 */
#include "Model/Dom/Planning.h"

#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Planning::Planning(std::shared_ptr<vantorel::Planning> data) : m_data(std::move(Internal::prepare(data))) {}

Planning::~Planning() = default;

// Returns a copy taken under the lock, so a caller can iterate over it while other threads add or
// remove references.
std::set<vantorel::ObjectReference> Planning::getObjectReferences() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_data->ObjectReferences;
}

bool Planning::addObjectReference(const vantorel::ObjectReference& reference)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Inserting a reference that is already present leaves the set alone, so a repeated add does
    // not make a saved planning modified again.
    if (!m_data->ObjectReferences.insert(reference).second)
        return false;
    m_modified.store(true);
    return true;
}

bool Planning::removeObjectReference(const vantorel::ObjectReference& reference)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_data->ObjectReferences.erase(reference) == 0)
        return false;
    m_modified.store(true);
    return true;
}

} // namespace Dom
} // namespace Model

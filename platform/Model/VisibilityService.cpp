/*
 * Keeps one connection per screw of the object index and, on each visibility change, copies the
 * screw's state to its dependents that pass the filter. The map of connections is filled by follow
 * and emptied by forget, in step with the index's signals.
 */
#include "Model/VisibilityService.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "Model/ObjectIndex.h"

namespace Model {

VisibilityService::VisibilityService(ObjectIndex& objectIndex, QObject* parent)
    : QObject(parent), m_objectIndex(objectIndex)
{
    connect(&objectIndex, &ObjectIndex::added, this,
            [this](const std::shared_ptr<Dom::Object>& object) { follow(object); });
    connect(&objectIndex, &ObjectIndex::removed, this,
            [this](const std::shared_ptr<Dom::Object>& object) { forget(object); });
    // Objects indexed earlier will not be announced again, so they are picked up here.
    for (const std::shared_ptr<Dom::Object>& object : objectIndex)
        follow(object);
}

VisibilityService::~VisibilityService()
{
    // Cut before the members are destroyed, since the connected lambdas read m_filter.
    for (const auto& entry : m_connections)
        disconnect(entry.second);
}

void VisibilityService::setDependentObjectsFilter(Filter filter)
{
    // Changes no visibility by itself; the filter counts from the next screw change or full
    // update.
    m_filter = std::move(filter);
}

void VisibilityService::updateDependentObjectsVisibility()
{
    for (const std::shared_ptr<Dom::Object>& object : m_objectIndex) {
        if (const auto* screw = qobject_cast<const Dom::Screw*>(object.get()))
            updateDependentsOf(*screw);
    }
}

void VisibilityService::follow(const std::shared_ptr<Dom::Object>& object)
{
    auto* screw = qobject_cast<Dom::Screw*>(object.get());
    // A second connection would overwrite the stored handle, and forget could then cut only the
    // newer one.
    if (!screw || m_connections.count(screw))
        return;
    // The raw pointer is enough because the screw itself sends the signal; a captured shared
    // pointer would let the connection keep its own sender alive.
    m_connections[screw] =
        connect(screw, &Dom::Object::visibilityChanged, this, [this, screw]() { updateDependentsOf(*screw); });
}

void VisibilityService::forget(const std::shared_ptr<Dom::Object>& object)
{
    const auto it = m_connections.find(object.get());
    if (it == m_connections.end())
        return;
    disconnect(it->second);
    m_connections.erase(it);
}

void VisibilityService::updateDependentsOf(const Dom::Screw& screw)
{
    const bool visible = screw.isVisible();
    // The second slot stays null unless the screw is an implant.
    std::shared_ptr<Dom::Object> dependents[] = {screw.getRestorativeSpace(), nullptr};
    if (const auto* implant = qobject_cast<const Dom::Implant*>(&screw))
        dependents[1] = implant->getAbutment();
    for (const std::shared_ptr<Dom::Object>& dependent : dependents) {
        if (dependent && isFollowing(dependent))
            dependent->setVisible(visible);
    }
}

bool VisibilityService::isFollowing(const std::shared_ptr<Dom::Object>& dependent) const
{
    // Calling an empty std::function throws, so emptiness is tested first.
    return !m_filter || m_filter(dependent);
}

} // namespace Model

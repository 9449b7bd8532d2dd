/*
 * Implements a pair of colliding zones as a small observable object. The two setters store a flag
 * and emit a signal that listeners react to, while selection starts from the zones, follows their
 * weak references to the document objects and hands the screw to the selection or navigation
 * service.
 */
#include "Clearance/Collision.h"

#include "Clearance/SafetyZone.h"
#include "Core/Memory.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/Screw.h"
#include "Model/NavigationService.h"
#include "Model/Selection/SelectionService.h"

namespace Clearance {

namespace {

// Follows two weak references in turn, from the collision to the zone and from the zone to its
// object.
std::shared_ptr<Model::Dom::Surface> objectOf(const std::weak_ptr<SafetyZone>& zone)
{
    return Core::getShared(Core::getShared(zone)->getObject());
}

} // namespace

Collision::Collision(Zones zones) : m_zones(std::move(zones))
{
    // Reads the member because the parameter has already been moved from.
    if (m_zones.first.lock() == m_zones.second.lock())
        LOGGER_FATAL_ABORT("Collision", "safety zone cannot collide with itself");
}

Collision::~Collision() = default;

bool Collision::operator==(const Collision& other) const
{
    // An expired reference locks to null, so two collisions whose zones have all gone compare
    // equal.
    const auto first = m_zones.first.lock();
    const auto second = m_zones.second.lock();
    const auto otherFirst = other.m_zones.first.lock();
    const auto otherSecond = other.m_zones.second.lock();
    return (first == otherFirst && second == otherSecond) || (first == otherSecond && second == otherFirst);
}

void Collision::setVisible(bool visible)
{
    // Signals only a real change, so a repeated call with the same value does not reach the
    // listeners.
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibilityChanged(visible);
}

void Collision::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    emit hoveringChanged(hovered);
}

void Collision::setSelected()
{
    std::shared_ptr<Model::Dom::Surface> object = objectOf(m_zones.first);
    // inherits() also accepts classes derived from Screw.
    if (!object->inherits(Model::Dom::Screw::staticMetaObject.className()))
        object = objectOf(m_zones.second);
    if (!object->inherits(Model::Dom::Screw::staticMetaObject.className()))
        LOGGER_FATAL_ABORT("Collision", "neither of collided objects inherit Model::Dom::Screw.");

    auto* selection = Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
    if (selection->getSelectionIndex().contains(std::static_pointer_cast<Model::Dom::Object>(object))) {
        auto* navigation = Core::ObjectsPool::getInstance().find<Model::NavigationService>(true);
        navigation->navigate(object);
    } else {
        selection->select(object);
    }
}

} // namespace Clearance

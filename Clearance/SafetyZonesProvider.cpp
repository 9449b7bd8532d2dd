/*
 * Stores an object's zones by the class name of the other object they are tested against, so one
 * zone may serve several classes.
 */
#include "Clearance/SafetyZonesProvider.h"

#include "Clearance/SafetyZone.h"

namespace Clearance {

SafetyZonesProvider::SafetyZonesProvider() = default;

SafetyZonesProvider::~SafetyZonesProvider() = default;

void SafetyZonesProvider::addSafetyZone(std::shared_ptr<SafetyZone> zone, const char* className)
{
    // A second zone for the same class replaces the first.
    m_zones[className] = std::move(zone);
}

std::shared_ptr<SafetyZone> SafetyZonesProvider::getSafetyZone(const char* className) const
{
    const auto found = m_zones.find(className);
    return found == m_zones.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<SafetyZone>> SafetyZonesProvider::getAllSafetyZones() const
{
    std::vector<std::shared_ptr<SafetyZone>> zones;
    zones.reserve(m_zones.size());
    // A zone stored under two names is returned twice.
    for (const auto& entry : m_zones)
        zones.push_back(entry.second);
    return zones;
}

} // namespace Clearance

#pragma once

#include "ClearanceExport.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

namespace Clearance {

class SafetyZone;

// The safety zones of one object, by the kind of object they are compared with: the key is the class name of the
// opposite object's most derived class ("Model::Dom::Implant"), compared by address like every class-name key.
// Attached to its object under its own class name; the object owns it, and it owns its zones.
//
// Threads: GUI thread.
class CLEARANCE_EXPORT SafetyZonesProvider : public QObject
{
    Q_OBJECT

public:
    SafetyZonesProvider();
    ~SafetyZonesProvider() override;

    // Stores the zone under the class name, replacing the zone stored there.
    void addSafetyZone(std::shared_ptr<SafetyZone> zone, const char* className);
    template <class T> void addSafetyZone(std::shared_ptr<SafetyZone> zone)
    {
        addSafetyZone(std::move(zone), T::staticMetaObject.className());
    }

    // The zone stored under that very class-name pointer, or null.
    std::shared_ptr<SafetyZone> getSafetyZone(const char* className) const;
    // One entry per key, in key order; a zone stored under two keys comes twice.
    std::vector<std::shared_ptr<SafetyZone>> getAllSafetyZones() const;

private:
    std::map<const char*, std::shared_ptr<SafetyZone>> m_zones;
};

} // namespace Clearance

#pragma once

#include "ClearanceExport.h"

#include <QMetaType>
#include <QObject>

#include <memory>
#include <utility>

namespace Clearance {

class SafetyZone;

// Two intersecting safety zones, held weakly: the collision does not keep them alive. The side panel and the
// highlighting follow its visible and hovered flags.
//
// Threads: GUI thread.
class CLEARANCE_EXPORT Collision : public QObject
{
    Q_OBJECT

public:
    using Zones = std::pair<std::weak_ptr<SafetyZone>, std::weak_ptr<SafetyZone>>;

    // Two references to one zone (two expired ones included) are a broken invariant.
    explicit Collision(Zones zones);
    ~Collision() override;

    const Zones& getCollidedZones() const { return m_zones; }

    // The same two zones, in either order, compared by the objects the references lead to now.
    bool operator==(const Collision& other) const;
    bool operator!=(const Collision& other) const { return !(*this == other); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);

    // Selects the collision's screw (the first zone's object when both are screws), or navigates to it when it is
    // selected already. Zones or objects that have gone, and a collision without a screw, are broken invariants.
    void setSelected();

signals:
    void visibilityChanged(bool is_visible);
    void hoveringChanged(bool is_hovered);

private:
    Zones m_zones;
    bool m_visible = true;
    bool m_hovered = false;
};

} // namespace Clearance

Q_DECLARE_METATYPE(std::shared_ptr<Clearance::Collision>)

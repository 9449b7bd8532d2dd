#pragma once

#include "ClearanceExport.h"
#include "vek/gfx/Color.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vek {
class HighlightGroupDescription;
}

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {
class HighlightGroupDescription;
class ObjectOverlayItem;
class OverlayPresenterManager;
} // namespace Overlay
namespace View3d {
class Scene3dPresenterManager;
class Scene3dSurfacePresenter;
} // namespace View3d
} // namespace ViewPanes

namespace Clearance {

class Collision;
class CollisionsIndex;
class SafetyZonePresentingManager;

// Highlights the two objects of every visible collision in red and of every hovered collision in orange, in the
// 3D scenes (a halo per presenter) and in the 2D overlays (one outline group per kind), and has the two safety
// zones of every visible collision shown. Four independent states (visible and hovered, 3D and 2D) each remember
// which presenters they put into a group; a presenter leaves a state only when no other collision of that kind
// still needs it, or when it is destroyed. Visible highlighting can be switched off per view; hovered
// highlighting cannot.
//
// Every collision must be removed (or its presenters destroyed) before the manager goes: a highlight left behind
// is a broken invariant.
//
// Threads: GUI thread only.
class CLEARANCE_EXPORT CollisionPresenterManager : public QObject
{
    Q_OBJECT

public:
    using CollisionFilter = std::function<bool(Collision&)>;
    using PresenterDeletedSlot = void (CollisionPresenterManager::*)(QObject*);

    struct HighlightData3d
    {
        std::map<ViewPanes::View3d::Scene3dSurfacePresenter*, std::shared_ptr<vek::HighlightGroupDescription>>
            highlighted;
        vek::Color color;
        std::uint8_t radius;
        std::set<ViewPanes::View3d::Scene3dPresenterManager*> disabled;
        PresenterDeletedSlot presenterDeleted;
    };

    struct HighlightData2d
    {
        std::set<ViewPanes::Overlay::ObjectOverlayItem*> highlighted;
        std::shared_ptr<ViewPanes::Overlay::HighlightGroupDescription> group;
        std::set<ViewPanes::Overlay::OverlayPresenterManager*> disabled;
        PresenterDeletedSlot presenterDeleted;
    };

    // Both must be set: a null one is a broken invariant.
    CollisionPresenterManager(std::shared_ptr<CollisionsIndex> collisionsIndex,
                              std::shared_ptr<SafetyZonePresentingManager> presentingManager);
    ~CollisionPresenterManager() override;

    const HighlightData3d& getVisible3dHighlight() const { return m_visible3d; }
    const HighlightData2d& getVisible2dHighlight() const { return m_visible2d; }
    const HighlightData3d& getHovered3dHighlight() const { return m_hovered3d; }
    const HighlightData2d& getHovered2dHighlight() const { return m_hovered2d; }

public slots:
    void onCollisionAdded(std::shared_ptr<Clearance::Collision> collision);
    void onCollisionRemoved(std::shared_ptr<Clearance::Collision> collision);
    // Recomputes the visible states, so that a newly connected view highlights the visible collisions.
    void updateCollisionsHighlighting();
    void setVisibleCollisionHighlightingEnabled(ViewPanes::View3d::Scene3dPresenterManager& manager, bool enabled);
    void setVisibleCollisionHighlightingEnabled(ViewPanes::Overlay::OverlayPresenterManager& manager, bool enabled);

private slots:
    void onCollisionVisibilityChanged();
    void onCollisionHoveringChanged();
    void onVisible3dPresenterDeleted(QObject* presenter);
    void onHovered3dPresenterDeleted(QObject* presenter);
    void onVisible2dPresenterDeleted(QObject* presenter);
    void onHovered2dPresenterDeleted(QObject* presenter);

private:
    using Presenters3d = std::set<ViewPanes::View3d::Scene3dSurfacePresenter*>;
    using Presenters2d = std::set<ViewPanes::Overlay::ObjectOverlayItem*>;

    void updateHighlightData(HighlightData3d& state, const CollisionFilter& filter);
    void updateHighlightData(HighlightData2d& state, const CollisionFilter& filter);
    void setCollisionHighlighted(Collision& collision, HighlightData3d& state, bool highlighted,
                                 const CollisionFilter& filter);
    void setCollisionHighlighted(Collision& collision, HighlightData2d& state, bool highlighted,
                                 const CollisionFilter& filter);
    void collectCollisionPresenters(const HighlightData3d& state, Presenters3d& presenters,
                                    const Collision& collision) const;
    void collectCollisionPresenters(const HighlightData2d& state, Presenters2d& presenters,
                                    const Collision& collision) const;
    void collectAllPresenters(const HighlightData3d& state, Presenters3d& presenters, const CollisionFilter& filter,
                              const Collision* except = nullptr) const;
    void collectAllPresenters(const HighlightData2d& state, Presenters2d& presenters, const CollisionFilter& filter,
                              const Collision* except = nullptr) const;
    void collectObjectPresenters(const HighlightData3d& state, Presenters3d& presenters,
                                 const std::shared_ptr<Model::Dom::Object>& object) const;
    void collectObjectPresenters(const HighlightData2d& state, Presenters2d& presenters,
                                 const std::shared_ptr<Model::Dom::Object>& object) const;
    void appendToHighlightData(HighlightData3d& state, const Presenters3d& presenters);
    void appendToHighlightData(HighlightData2d& state, const Presenters2d& presenters);
    void creanupHighlightData(HighlightData3d& state, const Presenters3d& presenters);
    void creanupHighlightData(HighlightData2d& state, const Presenters2d& presenters);

    void showZones(const Collision& collision) const;
    void hideZones(const Collision& collision) const;

    std::shared_ptr<CollisionsIndex> m_collisionsIndex;
    std::shared_ptr<SafetyZonePresentingManager> m_presentingManager;
    HighlightData3d m_visible3d;
    HighlightData2d m_visible2d;
    HighlightData3d m_hovered3d;
    HighlightData2d m_hovered2d;
};

} // namespace Clearance

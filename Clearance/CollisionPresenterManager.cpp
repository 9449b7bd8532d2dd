/*
 * Keeps the highlighting of colliding objects in step with the collisions index. Signals about
 * collisions lead to setCollisionHighlighted, and changes to the views lead to
 * updateHighlightData; both collect the presenters that should be lit, then add the missing ones
 * or remove the ones no longer wanted. Each of the four states holds its own record of lit
 * presenters, so the same presenter may be lit as visible and as hovered at once. The 2D and 3D
 * overloads run the same steps and differ in the group: one per presenter in 3D, one shared by the
 * whole state in 2D.
 */
#include "Clearance/CollisionPresenterManager.h"

#include "Clearance/Collision.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonePresentingManager.h"
#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/Object.h"
#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/Overlay/OverlayPresenterManager.h"
#include "ViewPanes/View3d/Scene3dPresenterManager.h"
#include "ViewPanes/View3d/Scene3dSurfacePresenter.h"
#include "vek/gfx/HighlightGroupDescription.h"

#include <QColor>

#include <algorithm>
#include <vector>

namespace Clearance {

namespace {

const vek::Color highlight_visible_color_3d(1.0f, 0.0f, 0.0f, 1.0f);
// The 3D colour takes fractions of one where QColor takes 0 to 255, so 253 / 255 (about 0.99) and
// 87 / 255 (about 0.34) give the same orange as the 2D constant below. Change the two together.
const vek::Color highlight_hovered_color_3d(253.0f / 255.0f, 87.0f / 255.0f, 0.0f, 1.0f);
const QColor highlight_visible_color_2d(255, 0, 0, 255);
const QColor highlight_hovered_color_2d(253, 87, 0, 255);
constexpr std::uint8_t highlight_visible_radius_3d = 4;
constexpr std::uint8_t highlight_hovered_radius_3d = 8;
constexpr int highlight_visible_width_2d = 2;
constexpr int highlight_hovered_width_2d = 3;

const char* const collision_presenter_log_name = "CollisionPresenterManager";

// Reads the flag at the moment of collecting, so a collision must have its new flag stored before
// the highlighting is recomputed. Collision::setVisible does this by assigning before it emits.
bool visibleCollisionFilter(Collision& collision)
{
    return collision.isVisible();
}

bool hoveredCollisionFilter(Collision& collision)
{
    return collision.isHovered();
}

// Goes from the zone to the object it surrounds, since presenters are looked up by object and not
// by zone.
std::shared_ptr<Model::Dom::Object> collidingObjectOf(const std::weak_ptr<SafetyZone>& zone)
{
    return Core::getShared(Core::getShared(zone)->getObject());
}

// Adds the presenters found for one object to the set, leaving out those that belong to a disabled
// view. The list is taken by value because it is trimmed here. Every disabled manager is
// dereferenced, so a manager must stay alive for as long as it is listed as disabled.
template <class Presenter, class Manager>
void collectPresenters(std::set<Presenter*>& presenters, std::vector<Presenter*> found,
                       const std::set<Manager*>& disabled, const std::shared_ptr<Model::Dom::Object>& object)
{
    for (Manager* manager : disabled)
        if (Presenter* presenter = manager->findPresenter(object))
            found.erase(std::remove(found.begin(), found.end(), presenter), found.end());
    // The set merges duplicates: a screw that takes part in two collisions contributes each of its
    // presenters once.
    presenters.insert(found.begin(), found.end());
}

// Compared as objects: the presenter is being destroyed and is no longer of its own class.
template <class Container> typename Container::iterator findDestroyed(Container& container, QObject* destroyed)
{
    return std::find_if(container.begin(), container.end(),
                        [destroyed](const auto& entry) { return static_cast<QObject*>(entry) == destroyed; });
}

// The map counterpart of findDestroyed: the 3D state is keyed by presenter, so the key is what
// gets compared.
template <class Map> typename Map::iterator findDestroyedKey(Map& map, QObject* destroyed)
{
    return std::find_if(map.begin(), map.end(),
                        [destroyed](const auto& entry) { return static_cast<QObject*>(entry.first) == destroyed; });
}

} // namespace

CollisionPresenterManager::CollisionPresenterManager(std::shared_ptr<CollisionsIndex> collisionsIndex,
                                                     std::shared_ptr<SafetyZonePresentingManager> presentingManager)
    : m_collisionsIndex(std::move(collisionsIndex)), m_presentingManager(std::move(presentingManager))
{
    if (!m_collisionsIndex)
        LOGGER_FATAL_ABORT(collision_presenter_log_name, "invalid (null) collisions index!");
    if (!m_presentingManager)
        LOGGER_FATAL_ABORT(collision_presenter_log_name, "invalid (null) safety zones presenting manager!");
    LOGGER_INFO(collision_presenter_log_name, "creating.");

    // The initialisers are positional and must follow the field order of HighlightData3d:
    // highlighted, color, radius, disabled, presenterDeleted. Each state gets its own slot, so a
    // destroyed presenter is dropped from exactly the state that connected it.
    m_visible3d = {{},
                   highlight_visible_color_3d,
                   highlight_visible_radius_3d,
                   {},
                   &CollisionPresenterManager::onVisible3dPresenterDeleted};
    // The 2D group is created once here and shared by every item of the state, so it lives as long
    // as the manager does.
    m_visible2d = {{},
                   std::make_shared<ViewPanes::Overlay::HighlightGroupDescription>(highlight_visible_color_2d,
                                                                                   highlight_visible_width_2d),
                   {},
                   &CollisionPresenterManager::onVisible2dPresenterDeleted};
    // The disabled sets of the two hovered states stay empty, because the switching methods change
    // only the visible ones; collectPresenters therefore filters nothing out for hovering.
    m_hovered3d = {{},
                   highlight_hovered_color_3d,
                   highlight_hovered_radius_3d,
                   {},
                   &CollisionPresenterManager::onHovered3dPresenterDeleted};
    m_hovered2d = {{},
                   std::make_shared<ViewPanes::Overlay::HighlightGroupDescription>(highlight_hovered_color_2d,
                                                                                   highlight_hovered_width_2d),
                   {},
                   &CollisionPresenterManager::onHovered2dPresenterDeleted};
}

CollisionPresenterManager::~CollisionPresenterManager()
{
    // Only the lit presenters are checked. A view that is still listed as disabled does not stop
    // the manager from being destroyed.
    if (!m_visible3d.highlighted.empty())
        LOGGER_FATAL_ABORT(collision_presenter_log_name, "some visible highlight groups 3D was not removed! number: "
                                                             << m_visible3d.highlighted.size());
    if (!m_visible2d.highlighted.empty())
        LOGGER_FATAL_ABORT(collision_presenter_log_name, "some visible highlight groups 2D was not removed! number: "
                                                             << m_visible2d.highlighted.size());
    if (!m_hovered3d.highlighted.empty())
        LOGGER_FATAL_ABORT(collision_presenter_log_name, "some hovered highlight groups 3D was not removed! number: "
                                                             << m_hovered3d.highlighted.size());
    if (!m_hovered2d.highlighted.empty())
        LOGGER_FATAL_ABORT(collision_presenter_log_name, "some hovered highlight groups 2D was not removed! number: "
                                                             << m_hovered2d.highlighted.size());
}

void CollisionPresenterManager::onCollisionAdded(std::shared_ptr<Collision> collision)
{
    if (!collision)
        return;
    // Connected whatever the flags are now, so that a collision that arrives hidden is still lit
    // when it becomes visible later.
    connect(collision.get(), &Collision::visibilityChanged, this,
            &CollisionPresenterManager::onCollisionVisibilityChanged);
    connect(collision.get(), &Collision::hoveringChanged, this, &CollisionPresenterManager::onCollisionHoveringChanged);
    // A collision is visible from its construction and emits nothing for that, so the current
    // flags have to be applied by hand here. The presenters come from the collision itself, so it
    // need not be in the index yet.
    if (collision->isVisible()) {
        showZones(*collision);
        setCollisionHighlighted(*collision, m_visible3d, true, visibleCollisionFilter);
        setCollisionHighlighted(*collision, m_visible2d, true, visibleCollisionFilter);
    }
    if (collision->isHovered()) {
        setCollisionHighlighted(*collision, m_hovered3d, true, hoveredCollisionFilter);
        setCollisionHighlighted(*collision, m_hovered2d, true, hoveredCollisionFilter);
    }
}

void CollisionPresenterManager::onCollisionRemoved(std::shared_ptr<Collision> collision)
{
    if (!collision)
        return;
    // Undoes only what the current flags say was applied. The flags are still true at this point,
    // so the filter alone would keep the collision; setCollisionHighlighted excludes it by
    // address, which gives the same result whether or not the index has already dropped it.
    if (collision->isVisible()) {
        hideZones(*collision);
        setCollisionHighlighted(*collision, m_visible3d, false, visibleCollisionFilter);
        setCollisionHighlighted(*collision, m_visible2d, false, visibleCollisionFilter);
    }
    if (collision->isHovered()) {
        setCollisionHighlighted(*collision, m_hovered3d, false, hoveredCollisionFilter);
        setCollisionHighlighted(*collision, m_hovered2d, false, hoveredCollisionFilter);
    }
    // Drops both connections at once. Otherwise a later flag change on a collision that someone
    // still holds would light its objects again.
    disconnect(collision.get(), nullptr, this, nullptr);
}

void CollisionPresenterManager::updateCollisionsHighlighting()
{
    updateHighlightData(m_visible3d, visibleCollisionFilter);
    updateHighlightData(m_visible2d, visibleCollisionFilter);
}

void CollisionPresenterManager::setVisibleCollisionHighlightingEnabled(
    ViewPanes::View3d::Scene3dPresenterManager& manager, bool enabled)
{
    // A request that changes nothing returns early and spares the walk over the whole index.
    const bool disabled = m_visible3d.disabled.count(&manager) != 0;
    if (enabled && disabled)
        m_visible3d.disabled.erase(&manager);
    else if (!enabled && !disabled)
        m_visible3d.disabled.insert(&manager);
    else
        return;
    // One recomputation serves both directions: a view just disabled has its presenters removed,
    // and a view just enabled has them added.
    updateHighlightData(m_visible3d, visibleCollisionFilter);
}

void CollisionPresenterManager::setVisibleCollisionHighlightingEnabled(
    ViewPanes::Overlay::OverlayPresenterManager& manager, bool enabled)
{
    // Works as the 3D overload does, on the separate set of overlay managers; switching an overlay
    // off leaves the 3D scenes as they are.
    const bool disabled = m_visible2d.disabled.count(&manager) != 0;
    if (enabled && disabled)
        m_visible2d.disabled.erase(&manager);
    else if (!enabled && !disabled)
        m_visible2d.disabled.insert(&manager);
    else
        return;
    updateHighlightData(m_visible2d, visibleCollisionFilter);
}

void CollisionPresenterManager::onCollisionVisibilityChanged()
{
    // sender() is set only while a signal is being delivered, so a direct call finds no collision
    // and does nothing.
    auto* collision = qobject_cast<Collision*>(sender());
    if (!collision)
        return;
    // The signal is emitted after the flag is stored, so the collision can be asked for its new
    // value and the slot needs no argument.
    const bool visible = collision->isVisible();
    setCollisionHighlighted(*collision, m_visible3d, visible, visibleCollisionFilter);
    setCollisionHighlighted(*collision, m_visible2d, visible, visibleCollisionFilter);
    if (visible)
        showZones(*collision);
    else
        hideZones(*collision);
}

void CollisionPresenterManager::onCollisionHoveringChanged()
{
    auto* collision = qobject_cast<Collision*>(sender());
    if (!collision)
        return;
    // Hovering changes the highlighting only; the safety zones follow the visible flag alone.
    const bool hovered = collision->isHovered();
    setCollisionHighlighted(*collision, m_hovered3d, hovered, hoveredCollisionFilter);
    setCollisionHighlighted(*collision, m_hovered2d, hovered, hoveredCollisionFilter);
}

void CollisionPresenterManager::onVisible3dPresenterDeleted(QObject* presenter)
{
    // The entry is only forgotten: the presenter is being destroyed, so it must not be asked to
    // leave its group, and Qt drops the connection by itself. A presenter lit as both visible and
    // hovered has two connections, and each slot clears its own state.
    const auto found = findDestroyedKey(m_visible3d.highlighted, presenter);
    if (found != m_visible3d.highlighted.end())
        m_visible3d.highlighted.erase(found);
}

void CollisionPresenterManager::onHovered3dPresenterDeleted(QObject* presenter)
{
    const auto found = findDestroyedKey(m_hovered3d.highlighted, presenter);
    if (found != m_hovered3d.highlighted.end())
        m_hovered3d.highlighted.erase(found);
}

void CollisionPresenterManager::onVisible2dPresenterDeleted(QObject* presenter)
{
    const auto found = findDestroyed(m_visible2d.highlighted, presenter);
    if (found != m_visible2d.highlighted.end())
        m_visible2d.highlighted.erase(found);
}

void CollisionPresenterManager::onHovered2dPresenterDeleted(QObject* presenter)
{
    const auto found = findDestroyed(m_hovered2d.highlighted, presenter);
    if (found != m_hovered2d.highlighted.end())
        m_hovered2d.highlighted.erase(found);
}

// Brings a state fully in line with the index: collects every presenter that should be lit, drops
// the lit ones outside that set, then lights the missing ones. Presenters that are lit already and
// still wanted are left untouched, so they keep their group.
void CollisionPresenterManager::updateHighlightData(HighlightData3d& state, const CollisionFilter& filter)
{
    Presenters3d presenters;
    collectAllPresenters(state, presenters, filter);
    creanupHighlightData(state, presenters);
    appendToHighlightData(state, presenters);
}

void CollisionPresenterManager::updateHighlightData(HighlightData2d& state, const CollisionFilter& filter)
{
    Presenters2d presenters;
    collectAllPresenters(state, presenters, filter);
    creanupHighlightData(state, presenters);
    appendToHighlightData(state, presenters);
}

void CollisionPresenterManager::setCollisionHighlighted(Collision& collision, HighlightData3d& state, bool highlighted,
                                                        const CollisionFilter& filter)
{
    Presenters3d presenters;
    // The two directions are not symmetrical. Lighting needs only the presenters of this
    // collision, as those already lit are skipped. Putting out must look at all the others,
    // because they may share an object: with collisions A-B and A-C, hiding A-B collects the
    // presenters of A and C, so only those of B are removed.
    if (highlighted) {
        collectCollisionPresenters(state, presenters, collision);
        appendToHighlightData(state, presenters);
    } else {
        collectAllPresenters(state, presenters, filter, &collision);
        creanupHighlightData(state, presenters);
    }
}

void CollisionPresenterManager::setCollisionHighlighted(Collision& collision, HighlightData2d& state, bool highlighted,
                                                        const CollisionFilter& filter)
{
    Presenters2d presenters;
    if (highlighted) {
        collectCollisionPresenters(state, presenters, collision);
        appendToHighlightData(state, presenters);
    } else {
        // Passes the collision as the exception, so that it cannot keep its own items lit.
        collectAllPresenters(state, presenters, filter, &collision);
        creanupHighlightData(state, presenters);
    }
}

// Collects for both sides of the collision, since both objects are highlighted and not just the
// screw.
void CollisionPresenterManager::collectCollisionPresenters(const HighlightData3d& state, Presenters3d& presenters,
                                                           const Collision& collision) const
{
    const Collision::Zones& zones = collision.getCollidedZones();
    collectObjectPresenters(state, presenters, collidingObjectOf(zones.first));
    collectObjectPresenters(state, presenters, collidingObjectOf(zones.second));
}

void CollisionPresenterManager::collectCollisionPresenters(const HighlightData2d& state, Presenters2d& presenters,
                                                           const Collision& collision) const
{
    const Collision::Zones& zones = collision.getCollidedZones();
    collectObjectPresenters(state, presenters, collidingObjectOf(zones.first));
    collectObjectPresenters(state, presenters, collidingObjectOf(zones.second));
}

void CollisionPresenterManager::collectAllPresenters(const HighlightData3d& state, Presenters3d& presenters,
                                                     const CollisionFilter& filter, const Collision* except) const
{
    // With no exception given, the pointer is null and matches no collision, so the filter alone
    // decides.
    for (const std::shared_ptr<Collision>& collision : *m_collisionsIndex)
        if (collision.get() != except && filter(*collision))
            collectCollisionPresenters(state, presenters, *collision);
}

void CollisionPresenterManager::collectAllPresenters(const HighlightData2d& state, Presenters2d& presenters,
                                                     const CollisionFilter& filter, const Collision* except) const
{
    for (const std::shared_ptr<Collision>& collision : *m_collisionsIndex)
        if (collision.get() != except && filter(*collision))
            collectCollisionPresenters(state, presenters, *collision);
}

void CollisionPresenterManager::collectObjectPresenters(const HighlightData3d& state, Presenters3d& presenters,
                                                        const std::shared_ptr<Model::Dom::Object>& object) const
{
    // findPresenters is called on the class and not on one manager, so its result is not limited
    // to one view; collectPresenters then takes out the disabled views.
    collectPresenters(presenters, ViewPanes::View3d::Scene3dPresenterManager::findPresenters(object), state.disabled,
                      object);
}

void CollisionPresenterManager::collectObjectPresenters(const HighlightData2d& state, Presenters2d& presenters,
                                                        const std::shared_ptr<Model::Dom::Object>& object) const
{
    collectPresenters(presenters, ViewPanes::Overlay::OverlayPresenterManager::findPresenters(object), state.disabled,
                      object);
}

void CollisionPresenterManager::appendToHighlightData(HighlightData3d& state, const Presenters3d& presenters)
{
    // A presenter that is lit already is skipped, which keeps it at one connection and one group
    // per state however many collisions share it.
    for (ViewPanes::View3d::Scene3dSurfacePresenter* presenter : presenters) {
        if (state.highlighted.count(presenter) != 0)
            continue;
        connect(presenter, &QObject::destroyed, this, state.presenterDeleted);
        auto group = vek::HighlightGroupDescription::Create(state.color, state.radius);
        presenter->addToHighlightGroup(group);
        // The group is stored beside the presenter because removeFromHighlightGroup needs the same
        // one later.
        state.highlighted.emplace(presenter, std::move(group));
    }
}

void CollisionPresenterManager::appendToHighlightData(HighlightData2d& state, const Presenters2d& presenters)
{
    for (ViewPanes::Overlay::ObjectOverlayItem* item : presenters) {
        if (state.highlighted.count(item) != 0)
            continue;
        connect(item, &QObject::destroyed, this, state.presenterDeleted);
        // All items of the state join the same group, so the set needs to remember only the item.
        item->addToHighlightGroup(state.group);
        state.highlighted.insert(item);
    }
}

// Puts out every lit presenter that is not in the given set, which therefore has to hold all
// presenters to keep and not the ones to remove. An empty set clears the state.
void CollisionPresenterManager::creanupHighlightData(HighlightData3d& state, const Presenters3d& presenters)
{
    for (auto entry = state.highlighted.begin(); entry != state.highlighted.end();) {
        if (presenters.count(entry->first) != 0) {
            ++entry;
            continue;
        }
        // Leaves the group before the erase, since the entry holds the group. The disconnect keeps
        // connections from piling up when the same presenter is lit again, and erase returns the
        // next entry, so the loop must not advance by itself.
        entry->first->removeFromHighlightGroup(entry->second);
        disconnect(entry->first, &QObject::destroyed, this, state.presenterDeleted);
        entry = state.highlighted.erase(entry);
    }
}

void CollisionPresenterManager::creanupHighlightData(HighlightData2d& state, const Presenters2d& presenters)
{
    for (auto entry = state.highlighted.begin(); entry != state.highlighted.end();) {
        if (presenters.count(*entry) != 0) {
            ++entry;
            continue;
        }
        (*entry)->removeFromHighlightGroup(state.group);
        // Names the slot of this state, so a connection made for the other 2D state on the same
        // item stays in place.
        disconnect(*entry, &QObject::destroyed, this, state.presenterDeleted);
        entry = state.highlighted.erase(entry);
    }
}

void CollisionPresenterManager::showZones(const Collision& collision) const
{
    const Collision::Zones& zones = collision.getCollidedZones();
    // The zones are held weakly, so one that has expired is passed on as a null pointer.
    m_presentingManager->showSafetyZone(zones.first.lock());
    m_presentingManager->showSafetyZone(zones.second.lock());
}

void CollisionPresenterManager::hideZones(const Collision& collision) const
{
    const Collision::Zones& zones = collision.getCollidedZones();
    m_presentingManager->hideSafetyZone(zones.first.lock());
    m_presentingManager->hideSafetyZone(zones.second.lock());
}

} // namespace Clearance

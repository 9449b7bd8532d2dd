/*
 * Follows the object index and gives each object that has a factory a presenter, attached to the
 * object under this manager's own key. Index signals lead to onObjectAdded and onObjectRemoved,
 * which handle the contour cache and the presenter together; visibility changes only announce the
 * existing presenter through itemAdded and itemRemoved. Hovering and selection add or remove one
 * of two shared highlight groups on the presenter. The drawable group methods look up presenters
 * of related objects, so that parts of one implant can be drawable together. Removal announces a
 * presenter before destroying it, because listeners may hold plain pointers to it.
 */
#include "ViewPanes/Overlay/OverlayPresenterManager.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Object.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/Surface.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionIndex.h"
#include "VekComponents/GeometrySlicer.h"
#include "VekComponents/SliceSet.h"
#include "ViewPanes/HighlightableObjectsFilter.h"
#include "ViewPanes/Overlay/ContoursCache.h"
#include "ViewPanes/Overlay/HighlightGroupDescription.h"
#include "ViewPanes/Overlay/ObjectOverlayItem.h"
#include "ViewPanes/Overlay/internal/ContoursCacheKey.h"

#include <QColor>

#include <cstdint>
#include <utility>

namespace ViewPanes {
namespace Overlay {

namespace {

const QColor hovering_color(239, 125, 0, 255);
const QColor selection_color(239, 125, 0, 255);
// Shared by the keys of all managers, which lets findPresenters collect the presenters of every
// view from one object.
const QString property_key_prefix = QStringLiteral("OverlayPresenterManager=0x");

// The object whose presenter the item is, when it is of class T (or derives from it).
template <class T> std::shared_ptr<T> objectOf(const OverlayItem& item)
{
    const auto* objectItem = qobject_cast<const ObjectOverlayItem*>(&item);
    if (!objectItem)
        return nullptr;
    const std::shared_ptr<Model::Dom::Object> object = objectItem->getObject();
    // The meta object's cast gives null unless the object's class is T or derives from it, so the
    // static cast below cannot meet a wrong type.
    if (!object || !T::staticMetaObject.cast(object.get()))
        return nullptr;
    return std::static_pointer_cast<T>(object);
}

} // namespace

// The key ends in the manager's address as 16 hex digits padded with zeros, so 0x7f00 gives
// "0x0000000000007f00" after the equals sign. Living managers have different addresses and so
// never share a key.
OverlayPresenterManager::OverlayPresenterManager()
    : m_highlightFilter(Core::ObjectsPool::getInstance().find<HighlightableObjectsFilter>(true)),
      m_hoverGroup(std::make_shared<HighlightGroupDescription>(hovering_color, 3)),
      m_selectionGroup(std::make_shared<HighlightGroupDescription>(selection_color, 2)),
      m_attachmentKey(property_key_prefix +
                      QStringLiteral("%1").arg(static_cast<quint64>(reinterpret_cast<std::uintptr_t>(this)), 16, 16,
                                               QLatin1Char('0')))
{
    // Only hovering is connected here; the selection slots act when something else connects or
    // calls them.
    auto* hovering = Core::ObjectsPool::getInstance().find<Model::Selection::HoveringService>(true);
    connect(&hovering->getSelectionIndex(), &Model::Selection::SelectionIndex::selected, this,
            &OverlayPresenterManager::onObjectHovered);
    connect(&hovering->getSelectionIndex(), &Model::Selection::SelectionIndex::deselected, this,
            &OverlayPresenterManager::onObjectUnhovered);
    m_objectIndex = Core::ObjectsPool::getInstance().find<Model::ObjectIndex>(true);
    connect(m_objectIndex.data(), &Model::ObjectIndex::added, this, &OverlayPresenterManager::onObjectAdded);
    connect(m_objectIndex.data(), &Model::ObjectIndex::removed, this, &OverlayPresenterManager::onObjectRemoved);
}

OverlayPresenterManager::~OverlayPresenterManager()
{
    if (!m_objectIndex)
        return;
    // removePresenter emits itemRemoved for each presenter, so connected scenes can still drop
    // their pointers before the items are gone.
    for (const std::shared_ptr<Model::Dom::Object>& object : *m_objectIndex)
        removePresenter(object);
}

void OverlayPresenterManager::registerPresenterFactory(const char* className, PresenterFactory factory,
                                                       bool synchronousContours)
{
    // Both containers compare the pointer, not the text. Register the name taken from the class's
    // meta object, since the lookup in createPresenter uses that pointer; an equal string at
    // another address is another key.
    m_presenterFactories[className] = std::move(factory);
    if (synchronousContours)
        m_synchronousContourClasses.insert(className);
    else
        m_synchronousContourClasses.erase(className);
}

ObjectOverlayItem* OverlayPresenterManager::createPresenter(std::shared_ptr<Model::Dom::Object> object) const
{
    // The lookup uses the object's own class only, so a derived class does not inherit its base's
    // factory. An empty factory counts as none, because calling it would throw.
    const auto found = m_presenterFactories.find(object->metaObject()->className());
    if (found == m_presenterFactories.end() || !found->second)
        return nullptr;
    return found->second(object);
}

ObjectOverlayItem* OverlayPresenterManager::findPresenter(std::shared_ptr<Model::Dom::Object> object) const
{
    if (!object)
        LOGGER_FATAL_ABORT("OverlayPresenterManager", "cannot find presenter for null object!");
    return object->getAttachedObject<ObjectOverlayItem>(m_attachmentKey);
}

std::vector<ObjectOverlayItem*> OverlayPresenterManager::findPresenters(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        LOGGER_FATAL_ABORT("OverlayPresenterManager", "cannot find presenters for null object!");
    std::vector<ObjectOverlayItem*> presenters;
    const auto& attached = object->getAttachedObjects();
    // The map is sorted, so keys with the prefix lie side by side: the search starts at the first
    // possible one and stops at the first key without it.
    for (auto entry = attached.lower_bound(property_key_prefix);
         entry != attached.end() && entry->first.startsWith(property_key_prefix, Qt::CaseSensitive); ++entry) {
        if (auto* presenter = qobject_cast<ObjectOverlayItem*>(entry->second.get()))
            presenters.push_back(presenter);
    }
    return presenters;
}

ContoursCache* OverlayPresenterManager::getContoursCache(std::shared_ptr<Model::Dom::Object> object) const
{
    const std::shared_ptr<Model::Dom::Surface> surface = std::dynamic_pointer_cast<Model::Dom::Surface>(object);
    if (!surface)
        return nullptr;
    if (auto* cache = surface->getAttachedObject<ContoursCache>(Internal::contoursCacheKey()))
        return cache;
    // The mode is fixed when the cache is made. The cache is shared between views, so the manager
    // that makes it decides for all of them.
    const bool synchronous = m_synchronousContourClasses.count(surface->getClassName()) != 0;
    auto cache = std::make_unique<ContoursCache>(surface, synchronous, nullptr);
    // Taken before the move below, which leaves the unique pointer empty.
    ContoursCache* const created = cache.get();
    surface->setAttachedObject(Internal::contoursCacheKey(), std::move(cache));
    return created;
}

void OverlayPresenterManager::onObjectAdded(std::shared_ptr<Model::Dom::Object> object)
{
    // The cache comes first so that, while a slice set exists, its slices are already registered
    // when itemAdded goes out.
    addContoursCache(object);
    addPresenter(object);
}

void OverlayPresenterManager::onObjectRemoved(std::shared_ptr<Model::Dom::Object> object)
{
    removePresenter(object);
    removeContoursCache(object);
}

void OverlayPresenterManager::addPresenter(std::shared_ptr<Model::Dom::Object> object)
{
    // A second call for the same object keeps the presenter it has and emits nothing.
    if (findPresenter(object))
        return;
    ObjectOverlayItem* const presenter = createPresenter(object);
    if (!presenter)
        return;
    // Owned from here on, so an exception before the attachment does not leak the presenter.
    std::unique_ptr<QObject> owned(presenter);
    const std::shared_ptr<Model::Dom::Object> presented = presenter->getObject();
    if (presented)
        connect(presented.get(), &Model::Dom::Object::visibilityChanged, this,
                &OverlayPresenterManager::onVisibilityChanged);
    object->setAttachedObject(m_attachmentKey, std::move(owned));
    // A hidden object gets its presenter too, but itemAdded waits until visibilityChanged reports
    // it shown.
    if (object->isVisible())
        emit itemAdded(presenter);
}

void OverlayPresenterManager::removePresenter(std::shared_ptr<Model::Dom::Object> object)
{
    ObjectOverlayItem* const presenter = findPresenter(object);
    if (!presenter)
        return;
    // Without this, a later visibility change of the object would reach onVisibilityChanged, find
    // no presenter and abort.
    QObject::disconnect(object.get(), nullptr, this, nullptr);
    // Must precede the removal below, which destroys the presenter. It is also emitted for hidden
    // objects, whose item is in no scene; OverlayScene::removeItem ignores such items.
    emit itemRemoved(presenter);
    object->removeAttachedObject(m_attachmentKey);
}

void OverlayPresenterManager::onVisibilityChanged(bool visible)
{
    // Works only as a slot: in a direct call there is no sender, and the method ends in the fatal
    // branch below.
    auto* sender = qobject_cast<Model::Dom::Object*>(QObject::sender());
    const std::shared_ptr<Model::Dom::Object> object =
        sender ? std::static_pointer_cast<Model::Dom::Object>(sender->shared_from_this()) : nullptr;
    ObjectOverlayItem* const presenter = object ? findPresenter(object) : nullptr;
    if (!presenter)
        LOGGER_FATAL_ABORT("OverlayPresenterManager", "Cannot find presenter for the object!");
    if (visible)
        emit itemAdded(presenter);
    else
        emit itemRemoved(presenter);
}

void OverlayPresenterManager::onObjectHovered(std::shared_ptr<Model::Dom::Object> object)
{
    // Hovering asks the filter first; selection below does not.
    if (!object || !m_highlightFilter->isHighlightable(object))
        return;
    if (ObjectOverlayItem* presenter = findPresenter(object))
        presenter->addToHighlightGroup(m_hoverGroup);
}

void OverlayPresenterManager::onObjectUnhovered(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object || !m_highlightFilter->isHighlightable(object))
        return;
    if (ObjectOverlayItem* presenter = findPresenter(object))
        presenter->removeFromHighlightGroup(m_hoverGroup);
}

void OverlayPresenterManager::onObjectSelected(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        return;
    // The group added last is the one painted. An object hovered and then selected shows the
    // selection's width of 2, and the hover's 3 again once deselected.
    if (ObjectOverlayItem* presenter = findPresenter(object))
        presenter->addToHighlightGroup(m_selectionGroup);
}

void OverlayPresenterManager::onObjectDeselected(std::shared_ptr<Model::Dom::Object> object)
{
    if (!object)
        return;
    if (ObjectOverlayItem* presenter = findPresenter(object))
        presenter->removeFromHighlightGroup(m_selectionGroup);
}

void OverlayPresenterManager::addContoursCache(std::shared_ptr<Model::Dom::Object> object)
{
    // With no living slice set the method stops before getContoursCache, so no cache is made
    // either.
    const std::shared_ptr<VekComponents::SliceSet> sliceSet = m_sliceSet.lock();
    if (!sliceSet)
        return;
    ContoursCache* const cache = getContoursCache(object);
    if (!cache)
        return;
    for (int index = 0; index < sliceSet->getCount(); ++index)
        cache->registerContour(sliceSet->getFrames(index));
}

void OverlayPresenterManager::removeContoursCache(std::shared_ptr<Model::Dom::Object> object)
{
    const std::shared_ptr<Model::Dom::Surface> surface = std::dynamic_pointer_cast<Model::Dom::Surface>(object);
    if (!surface)
        return;
    // The cache belongs to the surface, not to this view, so other views lose it as well.
    surface->removeAttachedObject(Internal::contoursCacheKey());
    Core::ObjectsPool::getInstance().find<VekComponents::GeometrySlicer>(true)->clearCache(
        surface->getGeometrySources());
}

void OverlayPresenterManager::setSliceSet(std::weak_ptr<VekComponents::SliceSet> sliceSet)
{
    // Objects added after this call already register the new slices; those present before wait for
    // reloadItems.
    m_sliceSet = std::move(sliceSet);
}

void OverlayPresenterManager::reloadItems()
{
    if (!m_objectIndex)
        return;
    for (const std::shared_ptr<Model::Dom::Object>& object : *m_objectIndex) {
        // The old presenter must go first, or addPresenter would keep it. Its highlight groups go
        // with it. Contour caches are not removed here, only given further frames.
        removePresenter(object);
        addContoursCache(object);
        addPresenter(object);
    }
}

void OverlayPresenterManager::appendPresenter(std::vector<OverlayItem*>& group,
                                              const std::shared_ptr<Model::Dom::Object>& object) const
{
    // Null objects and objects without a presenter are skipped, so the groups hold no null
    // entries.
    if (!object)
        return;
    if (ObjectOverlayItem* presenter = findPresenter(object))
        group.push_back(presenter);
}

std::vector<OverlayItem*> OverlayPresenterManager::getDrawableAbutmentGroup(const OverlayItem& item) const
{
    std::vector<OverlayItem*> group;
    const auto abutment = objectOf<Model::Dom::Abutment>(item);
    if (!abutment)
        return group;
    const std::shared_ptr<Model::Dom::Implant> implant = abutment->getImplant();
    // A missing implant is harmless here, but its restorative space can only be asked for after
    // the check. The abutment's own presenter is left out, as isDrawable tests the item itself
    // anyway.
    appendPresenter(group, implant);
    if (implant)
        appendPresenter(group, implant->getRestorativeSpace());
    return group;
}

std::vector<OverlayItem*> OverlayPresenterManager::getDrawableFixationScrewGroup(const OverlayItem& item) const
{
    std::vector<OverlayItem*> group;
    // The link goes one way: the space's group below names its screw and an implant's abutment,
    // not the fixation screw as such.
    if (const auto screw = objectOf<Model::Dom::FixationScrew>(item))
        appendPresenter(group, screw->getRestorativeSpace());
    return group;
}

std::vector<OverlayItem*> OverlayPresenterManager::getDrawableImplantGroup(const OverlayItem& item) const
{
    std::vector<OverlayItem*> group;
    if (const auto implant = objectOf<Model::Dom::Implant>(item)) {
        // Looked up on each call, so an abutment or space set later counts the next time
        // drawability is asked.
        appendPresenter(group, implant->getAbutment());
        appendPresenter(group, implant->getRestorativeSpace());
    }
    return group;
}

std::vector<OverlayItem*> OverlayPresenterManager::getDrawableRestorativeSpaceGroup(const OverlayItem& item) const
{
    std::vector<OverlayItem*> group;
    const auto space = objectOf<Model::Dom::RestorativeSpace>(item);
    if (!space)
        return group;
    const std::shared_ptr<Model::Dom::Screw> screw = space->getScrew();
    appendPresenter(group, screw);
    // The space's screw need not be an implant; only an implant leads on to an abutment. The cast
    // also turns a missing screw into null.
    if (const auto* implant = qobject_cast<const Model::Dom::Implant*>(screw.get()))
        appendPresenter(group, implant->getAbutment());
    return group;
}

} // namespace Overlay
} // namespace ViewPanes

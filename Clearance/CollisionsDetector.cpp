/*
 * Keeps the collisions index in step with the document as surfaces are added, moved and removed.
 * An added object gets its safety zones, is tracked and is tested against the tracked ones; a move
 * repeats that test, and a removal takes the object's collisions out of the index. If zones cannot
 * be made, the detector stops accepting objects and asks for the document to be closed through a
 * replaceable function. That function is shared by all detectors and guarded by a mutex.
 */
#include "Clearance/CollisionsDetector.h"

#include "Clearance/Collision.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZoneFactory.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Core/Invokator.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/Surface.h"
#include "ShellUi/DocumentController.h"
#include "ShellUi/MainController.h"

#include <algorithm>
#include <exception>
#include <mutex>

namespace Clearance {

namespace {

// The shell's road: its document controller tells the user that the planning holds invalid data and closes it.
void closeThroughShell()
{
    ShellUi::MainController* mainController = Core::ObjectsPool::getInstance().find<ShellUi::MainController>(true);
    mainController->getDocumentController()->closeInvalidDocument();
}

std::mutex& closeFunctionMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& closeFunction()
{
    static std::function<void()> function = closeThroughShell;
    return function;
}

// Returns a copy made under the lock, so the function runs with the mutex free and may itself call
// setCloseInvalidDocumentFunction without a deadlock.
std::function<void()> currentCloseFunction()
{
    std::lock_guard<std::mutex> lock(closeFunctionMutex());
    return closeFunction();
}

// The provider is attached to the item under its own class name; callers treat a null result as an
// object without zones.
SafetyZonesProvider* providerOf(const Model::Item& item)
{
    return item.getAttachedObject<SafetyZonesProvider>(
        QString::fromLatin1(SafetyZonesProvider::staticMetaObject.className()));
}

} // namespace

void CollisionsDetector::setCloseInvalidDocumentFunction(std::function<void()> function)
{
    std::lock_guard<std::mutex> lock(closeFunctionMutex());
    // An empty function restores the default, so the stored one can always be called.
    closeFunction() = function ? std::move(function) : std::function<void()>(closeThroughShell);
}

CollisionsDetector::CollisionsDetector(std::shared_ptr<CollisionsIndex> index) : m_index(std::move(index))
{
    if (!m_index)
        LOGGER_FATAL_ABORT("CollisionsDetector", "invalid (null) collisions index!");
    LOGGER_INFO("CollisionsDetector", "creating.");
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    Model::DocumentIndex& objects = document->getIndex();
    // Only later changes are reported here. Objects that are already in the document are picked up
    // by reload().
    connect(&objects, &Model::DocumentIndex::added, this, &CollisionsDetector::onObjectAdded);
    connect(&objects, &Model::DocumentIndex::removed, this, &CollisionsDetector::onObjectRemoved);
}

CollisionsDetector::~CollisionsDetector() = default;

void CollisionsDetector::reload()
{
    auto* document = Core::ObjectsPool::getInstance().find<Model::Document>(true);
    // Each item takes the same path as a newly added one. If one of them stops the detector, the
    // loop goes on but the remaining items are turned away.
    for (const std::shared_ptr<Model::Item>& item : document->getIndex())
        onObjectAdded(item);
}

void CollisionsDetector::onObjectAdded(std::shared_ptr<Model::Item> item)
{
    // Once the detector has stopped, further additions are ignored, so the warning and the request
    // to close come once even when many objects would fail.
    if (m_stopped || !item || !SafetyZoneFactory::isSafetyZoneAvailable(item))
        return;
    // On failure the close function is copied into the request, which does not capture this
    // detector and so can run after it is gone.
    if (!SafetyZoneFactory::createSafetyZone(item)) {
        m_stopped = true;
        LOGGER_WARN("CollisionsDetector", "stopped: the safety zones of an object cannot be made.");
        // Closing the document deletes this detector, so the request runs from the event loop, after this slot.
        Core::Invokator::invokeInGuiThread([function = currentCloseFunction()] { function(); });
        return;
    }
    // The cast is unchecked and relies on isSafetyZoneAvailable accepting surfaces only.
    const auto object = std::static_pointer_cast<Model::Dom::Surface>(item);
    connect(object.get(), &Model::Dom::Surface::transformChanged, this, &CollisionsDetector::onObjectTransformChanged);
    // Testing each newcomer against those already tracked covers every pair once: with A and B
    // tracked, adding C tests C-A and C-B.
    m_trackedObjects.push_back(object);
    collide(object);
}

void CollisionsDetector::onObjectRemoved(std::shared_ptr<Model::Item> item)
{
    const auto tracked =
        std::find_if(m_trackedObjects.begin(), m_trackedObjects.end(),
                     [&item](const std::weak_ptr<Model::Dom::Surface>& entry) { return entry.lock() == item; });
    if (tracked == m_trackedObjects.end())
        return;

    // Dereferences the locked zone without a check, so the search below must rule out expired
    // zones first.
    const auto belongsToItem = [&item](const std::weak_ptr<SafetyZone>& zone) {
        return zone.lock()->getObject().lock() == item;
    };
    // The matches are gathered before any is removed, so the index does not change while it is
    // being searched.
    const auto collisions = m_index->findAll([&belongsToItem](const std::shared_ptr<Collision>& collision) {
        const Collision::Zones& zones = collision->getCollidedZones();
        return !zones.first.expired() && !zones.second.expired() &&
               (belongsToItem(zones.first) || belongsToItem(zones.second));
    });
    for (const std::shared_ptr<Collision>& collision : collisions)
        m_index->remove(collision);

    // The object may outlive its removal from the document; without this its moves would still be
    // tested, and adding it again would connect it twice.
    if (const auto object = qobject_cast<Model::Dom::Surface*>(item.get()))
        disconnect(object, &Model::Dom::Surface::transformChanged, this, &CollisionsDetector::onObjectTransformChanged);
    m_trackedObjects.erase(tracked);
}

void CollisionsDetector::onObjectTransformChanged()
{
    auto* sender = qobject_cast<Model::Dom::Surface*>(QObject::sender());
    if (!sender)
        return;
    // The standard road would throw out of this slot for an object that no shared pointer owns.
    const std::shared_ptr<Model::Item> owned = sender->weak_from_this().lock();
    if (!owned) {
        LOGGER_WARN("CollisionsDetector",
                    "ignoring a move of '" << sender->getName() << "', which no shared pointer owns.");
        return;
    }
    collide(std::static_pointer_cast<Model::Dom::Surface>(owned));
}

// Tests one object against all other tracked ones and adds or removes collisions to match. Objects
// that have gone, and pairs where either side lacks a provider or a zone, are skipped.
void CollisionsDetector::collide(std::shared_ptr<Model::Dom::Surface> object)
{
    LOGGER_INFO("CollisionsDetector", "collisions detection for " << object->getName());
    SafetyZonesProvider* provider = providerOf(*object);
    if (!provider)
        return;
    for (const std::weak_ptr<Model::Dom::Surface>& entry : m_trackedObjects) {
        const std::shared_ptr<Model::Dom::Surface> other = entry.lock();
        if (!other || other == object)
            continue;
        SafetyZonesProvider* otherProvider = providerOf(*other);
        if (!otherProvider)
            continue;
        // Each side is asked for its zone towards the class of the other, so the zone used for an
        // object can differ from one partner to the next.
        std::shared_ptr<SafetyZone> zone = provider->getSafetyZone(other->metaObject()->className());
        std::shared_ptr<SafetyZone> otherZone = otherProvider->getSafetyZone(object->metaObject()->className());
        if (!zone || !otherZone)
            continue;
        // Puts the zone of the lower id first, whichever object moved: for ids 3 and 5, a move of
        // 5 swaps and a move of 3 does not, and both give 3, 5. The test then gets its operands in
        // a stable order, and so does the collision, whose first zone decides which of two screws
        // is selected.
        if (other->getId() < object->getId())
            std::swap(zone, otherZone);

        bool intersect = false;
        try {
            intersect = zone->intersects(*otherZone);
        } catch (const std::exception& error) {
            LOGGER_WARN("CollisionsDetector",
                        "cannot test " << object->getName() << " against " << other->getName() << ": " << error.what());
            // A failed test says nothing about the pair, so a collision already in the index stays
            // as it was.
            continue;
        }
        // Built before it is known to be needed, because the search compares collisions by their
        // zones.
        const auto candidate = std::make_shared<Collision>(Collision::Zones(zone, otherZone));
        const std::shared_ptr<Collision> existing =
            m_index->findOne([&candidate](const std::shared_ptr<Collision>& held) { return *held == *candidate; });
        // When the pair still intersects, the existing collision is kept instead of replaced, so
        // its visible and hovered flags survive the move.
        if (intersect && !existing)
            m_index->add(candidate);
        else if (!intersect && existing)
            m_index->remove(existing);
    }
}

} // namespace Clearance

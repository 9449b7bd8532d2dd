/*
 * Mirrors those items of the document index that are objects. Both handlers filter by cast and go
 * through inOwnThread, so the base index is changed in this index's thread, and a signal follows
 * only when the base index reports a change.
 */
#include "Model/ObjectIndex.h"

#include "Core/Invokator.h"
#include "Logger/Log.h"
#include "Model/DocumentIndex.h"
#include "Model/internal/ThreadAffinity.h"

#include <QThread>

namespace Model {

ObjectIndex::ObjectIndex(DocumentIndex& documentIndex, QObject* parent) : QObject(parent)
{
    registerMetaTypes();
    // Changes made on another thread (loading adds from its pool threads) come over through the invokator, which
    // tells the thread sanitizer about the hand-over that Qt's own queue would make unseen.
    connect(
        &documentIndex, &DocumentIndex::added, this,
        [this](const std::shared_ptr<Item>& item) {
            // The direct connection runs this in the thread that made the change, which is what
            // inOwnThread compares. The captured shared pointer keeps the object alive until a
            // queued call has run.
            if (auto object = std::dynamic_pointer_cast<Dom::Object>(item))
                inOwnThread([this, object] { add(object); });
        },
        Qt::DirectConnection);
    connect(
        &documentIndex, &DocumentIndex::removed, this,
        [this](const std::shared_ptr<Item>& item) {
            if (auto object = std::dynamic_pointer_cast<Dom::Object>(item))
                inOwnThread([this, object] { remove(object); });
        },
        Qt::DirectConnection);
    // Nobody can be connected to added yet, so a service that needs these objects has to walk the
    // index itself.
    for (const std::shared_ptr<Item>& item : documentIndex) {
        if (auto object = std::dynamic_pointer_cast<Dom::Object>(item))
            add(std::move(object));
    }
}

ObjectIndex::~ObjectIndex() = default;

void ObjectIndex::inOwnThread(std::function<void()> change)
{
    if (QThread::currentThread() == thread())
        change();
    else
        Core::Invokator::invokeInThreadOf(this, std::move(change));
}

bool ObjectIndex::add(std::shared_ptr<Dom::Object> object)
{
    if (!object)
        return false;
    // Checked before the base index is touched, so a refused object leaves no entry and no signal.
    if (!Internal::adoptIntoThread(*object, thread())) {
        LOGGER_WARN("ObjectIndex",
                    "cannot add object " << object->getId().GetValue() << " living in another thread than the index.");
        return false;
    }
    if (!Index<Dom::Object>::add(object))
        return false;
    emit added(object);
    return true;
}

bool ObjectIndex::remove(std::shared_ptr<Dom::Object> object)
{
    if (!Index<Dom::Object>::remove(object))
        return false;
    emit removed(object);
    return true;
}

} // namespace Model

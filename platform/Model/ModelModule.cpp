/*
 * Builds the document and the services around it, hands each one to the objects pool and records
 * it in a list kept newest first. The first refusal ends the chain and reports failure, while
 * whatever was published before stays listed until onStop takes it out.
 */
#include "Model/ModelModule.h"

#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Document.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/HoveringService.h"
#include "Model/Selection/SelectionService.h"
#include "Model/VisibilityService.h"

namespace Model {

namespace {

// Gives the object to the pool or deletes it, so the caller must not touch the pointer after
// false.
template <class T> bool publish(T* object, QList<QObject*>& published)
{
    if (!Core::ObjectsPool::getInstance().add(object, QString::fromLatin1(T::staticMetaObject.className()), true)) {
        delete object;
        return false;
    }
    published.prepend(object);
    return true;
}

} // namespace

ModelModule::ModelModule() = default;

ModelModule::~ModelModule()
{
    onStop();
}

void ModelModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ModelModule", "starting.");
    registerMetaTypes();
    auto* document = new Document;
    bool result = publish(document, m_published);
    // The object index is built from the document's own index, and a refused document is already
    // deleted here.
    if (result) {
        auto* objectIndex = new ObjectIndex(document->getIndex());
        result = publish(objectIndex, m_published);
        if (result) {
            // The && chain builds each service only after the one before it was published, so a
            // refusal leaves no later service behind.
            result = publish(new Selection::SelectionService(*objectIndex), m_published) &&
                     publish(new Selection::HoveringService(*objectIndex), m_published) &&
                     publish(new NavigationService, m_published) &&
                     publish(new VisibilityService(*objectIndex), m_published);
        }
    }
    if (result)
        LOGGER_INFO("ModelModule", "started.");
    else
        LOGGER_ERROR("ModelModule", "cannot publish the document model's services.");
    finished(result);
}

void ModelModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ModelModule", "restarting.");
    LOGGER_INFO("ModelModule", "restarted.");
    finished(true);
}

void ModelModule::onStop()
{
    // The destructor calls onStop again after a regular stop; the emptied list then makes the call
    // do nothing.
    if (m_published.isEmpty())
        return;
    LOGGER_INFO("ModelModule", "stopping.");
    // Services before the indices and the document they watch.
    for (QObject* object : m_published)
        Core::ObjectsPool::getInstance().erase(object);
    m_published.clear();
    LOGGER_INFO("ModelModule", "stopped.");
}

} // namespace Model

#include "Model/ObjectIndex.h"

#include "Logger/Log.h"
#include "Model/DocumentIndex.h"
#include "Model/internal/ThreadAffinity.h"

namespace Model {

ObjectIndex::ObjectIndex(DocumentIndex& documentIndex, QObject* parent) : QObject(parent)
{
    registerMetaTypes();
    connect(&documentIndex, &DocumentIndex::added, this, [this](const std::shared_ptr<Item>& item) {
        if (auto object = std::dynamic_pointer_cast<Dom::Object>(item))
            add(std::move(object));
    });
    connect(&documentIndex, &DocumentIndex::removed, this, [this](const std::shared_ptr<Item>& item) {
        if (auto object = std::dynamic_pointer_cast<Dom::Object>(item))
            remove(std::move(object));
    });
    for (const std::shared_ptr<Item>& item : documentIndex) {
        if (auto object = std::dynamic_pointer_cast<Dom::Object>(item))
            add(std::move(object));
    }
}

ObjectIndex::~ObjectIndex() = default;

bool ObjectIndex::add(std::shared_ptr<Dom::Object> object)
{
    if (!object)
        return false;
    if (!Internal::adoptIntoThread(*object, thread())) {
        LOGGER_WARN("ObjectIndex", "cannot add object " << object->getId().GetValue()
                                                        << " living in another thread than the index.");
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

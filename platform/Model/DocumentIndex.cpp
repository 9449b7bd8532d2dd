/*
 * Adds thread adoption and change signals to the plain index: an item is brought into the index's
 * thread or refused.
 */
#include "Model/DocumentIndex.h"

#include "Logger/Log.h"
#include "Model/internal/ThreadAffinity.h"

namespace Model {

DocumentIndex::DocumentIndex(QObject* parent) : QObject(parent)
{
    registerMetaTypes();
}

DocumentIndex::~DocumentIndex() = default;

bool DocumentIndex::add(std::shared_ptr<Item> item)
{
    if (!item)
        return false;
    if (!Internal::adoptIntoThread(*item, thread())) {
        LOGGER_WARN("DocumentIndex",
                    "cannot add item " << item->getId().GetValue() << " living in another thread than the document.");
        return false;
    }
    // Passed as a copy, since the signal below still needs the item. An item the base index
    // refuses causes no signal.
    if (!Index<Item>::add(item))
        return false;
    emit added(item);
    return true;
}

bool DocumentIndex::remove(std::shared_ptr<Item> item)
{
    if (!Index<Item>::remove(item))
        return false;
    emit removed(item);
    return true;
}

} // namespace Model

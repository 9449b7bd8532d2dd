/*
 * Extends the base index's add and remove with signals. A false result from the base ends the call
 * silently, and receivers run after the base index has made the change.
 */
#include "Model/Selection/SelectionIndex.h"

namespace Model {
namespace Selection {

SelectionIndex::SelectionIndex(QObject* parent) : QObject(parent)
{
    registerMetaTypes();
}

SelectionIndex::~SelectionIndex() = default;

bool SelectionIndex::add(std::shared_ptr<Dom::Object> object)
{
    if (!Index<Dom::Object>::add(object))
        return false;
    emit selected(object);
    return true;
}

bool SelectionIndex::remove(std::shared_ptr<Dom::Object> object)
{
    if (!Index<Dom::Object>::remove(object))
        return false;
    emit deselected(object);
    return true;
}

} // namespace Selection
} // namespace Model

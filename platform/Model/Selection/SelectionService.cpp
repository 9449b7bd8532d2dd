/*
 * Keeps the selection in its own index and forwards that index's signals, so changes made directly
 * on the index reach the service's listeners too. Removal from the object index ends in the same
 * remove call as deselect.
 */
#include "Model/Selection/SelectionService.h"

#include "Model/ObjectIndex.h"

namespace Model {
namespace Selection {

SelectionService::SelectionService(ObjectIndex& objectIndex, QObject* parent) : QObject(parent)
{
    connect(&m_selection, &SelectionIndex::selected, this, &SelectionService::selected);
    connect(&m_selection, &SelectionIndex::deselected, this, &SelectionService::deselected);
    connect(&objectIndex, &ObjectIndex::removed, this,
            [this](const std::shared_ptr<Dom::Object>& object) { m_selection.remove(object); });
}

SelectionService::~SelectionService() = default;

std::shared_ptr<Dom::Object> SelectionService::getSelectedObject() const
{
    return m_selection.findOne([](const std::shared_ptr<Dom::Object>&) { return true; });
}

bool SelectionService::select(const std::shared_ptr<Dom::Object>& object)
{
    if (!object)
        return false;
    // With A and B both in the index, select(A) passes this test and drops B.
    if (m_selection.contains(object) && m_selection.size() == 1)
        return false;
    for (const std::shared_ptr<Dom::Object>& other : m_selection) {
        if (other != object)
            m_selection.remove(other);
    }
    // Added last, so listeners hear deselected for the old object before selected for the new one.
    m_selection.add(object);
    return true;
}

bool SelectionService::deselect(const std::shared_ptr<Dom::Object>& object)
{
    return m_selection.remove(object);
}

void SelectionService::deselectAll()
{
    m_selection.clear();
}

} // namespace Selection
} // namespace Model

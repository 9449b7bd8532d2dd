/*
 * Keeps the implants groups of one product line in a vector, in the order they were added until
 * sortGroups() rearranges it. The positions that the signal and the lookup report are indexes into
 * that vector, so a later sort makes them stale.
 */
#include "ImplantCatalog/ProductLine.h"

#include "ImplantCatalog/Internal/FuzzyCompare.h"

#include <algorithm>

namespace ImplantCatalog {

namespace {

// The list properties are read by their type's name.
const int product_line_object_list_type = qRegisterMetaType<QObjectList>("QObjectList");

} // namespace

ProductLine::ProductLine(const QString& name) : m_name(name) {}

ProductLine::~ProductLine() = default;

int ProductLine::addImplantsGroup(std::shared_ptr<ImplantsGroup> group)
{
    if (!group)
        return -1;
    m_groups.push_back(std::move(group));
    // Taken after the push, so the first group gets 0 and slots run by the signal can already look
    // the group up.
    const int index = static_cast<int>(m_groups.size()) - 1;
    emit implantsGroupAdded(index);
    return index;
}

std::shared_ptr<ImplantsGroup> ProductLine::findImplantsGroup(const QString& name, int* position) const
{
    for (std::size_t index = 0; index < m_groups.size(); ++index) {
        if (m_groups[index]->getName() == name) {
            if (position)
                *position = static_cast<int>(index);
            return m_groups[index];
        }
    }
    return nullptr;
}

void ProductLine::sortGroups()
{
    std::sort(m_groups.begin(), m_groups.end(),
              [](const std::shared_ptr<ImplantsGroup>& left, const std::shared_ptr<ImplantsGroup>& right) {
                  // Diameters equal up to rounding must fall through to the shape: 4.0 and 4.0 +
                  // 1e-14 tie here.
                  if (!Internal::fuzzyEqual(left->getDiameter(), right->getDiameter()))
                      return left->getDiameter() < right->getDiameter();
                  if (left->getShapeType() != right->getShapeType())
                      return left->getShapeType() < right->getShapeType();
                  // Code unit by code unit, so capitals come first.
                  return left->getName() < right->getName();
              });
}

QObjectList ProductLine::getGroupObjects() const
{
    // Raw pointers without ownership, usable while the groups are still held by a shared pointer.
    QObjectList objects;
    for (const auto& group : m_groups)
        objects.append(group.get());
    return objects;
}

} // namespace ImplantCatalog

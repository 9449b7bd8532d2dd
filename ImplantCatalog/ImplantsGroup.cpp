/*
 * Keeps the implants of one group in a list and finds, sorts and lists them by position. Additions
 * and picture changes are announced by signals after the data is in place, so a receiver already
 * reads the new state.
 */
#include "ImplantCatalog/ImplantsGroup.h"

#include "ImplantCatalog/Internal/FuzzyCompare.h"

#include <algorithm>

namespace ImplantCatalog {

namespace {

// The list properties are read by their type's name.
const int object_list_type = qRegisterMetaType<QObjectList>("QObjectList");

} // namespace

ImplantsGroup::ImplantsGroup(const QString& name, double diameter, ImplantData::ShapeType shapeType)
    : m_name(name), m_diameter(diameter), m_shapeType(shapeType)
{
}

ImplantsGroup::~ImplantsGroup() = default;

void ImplantsGroup::setImage(const QPixmap& image)
{
    m_image = image;
    emit imageChanged();
}

int ImplantsGroup::addImplant(std::shared_ptr<ImplantData> implant)
{
    // Keeps null out of the list; searching, sorting and the object list rely on that and use the
    // entries unchecked.
    if (!implant)
        return -1;
    m_implants.push_back(std::move(implant));
    const int index = static_cast<int>(m_implants.size()) - 1;
    emit implantAdded(index);
    return index;
}

std::shared_ptr<ImplantData> ImplantsGroup::findImplant(const QString& id, int* position) const
{
    // Parsed once before the loop, so that identifiers are compared, not their spellings.
    const vantorel::Uuid wanted(id.toUtf8().toStdString());
    for (std::size_t index = 0; index < m_implants.size(); ++index) {
        if (m_implants[index]->getImplantLibraryModel().Id == wanted) {
            if (position)
                *position = static_cast<int>(index);
            return m_implants[index];
        }
    }
    return nullptr;
}

// Positions handed out by addImplant() or findImplant() may no longer fit afterwards, and no
// signal tells of it.
void ImplantsGroup::sortImplants()
{
    std::sort(m_implants.begin(), m_implants.end(),
              [](const std::shared_ptr<ImplantData>& left, const std::shared_ptr<ImplantData>& right) {
                  const double leftLength = left->getImplantLibraryModel().CatalogLength;
                  const double rightLength = right->getImplantLibraryModel().CatalogLength;
                  // Lengths that differ by mere rounding count as equal and leave the decision to
                  // the total length: 10.0 with total 11.0 comes before 10.0 with total 12.5.
                  if (!Internal::fuzzyEqual(leftLength, rightLength))
                      return leftLength < rightLength;
                  const double leftTotal = left->getScrewParametricModel().TotalLength;
                  const double rightTotal = right->getScrewParametricModel().TotalLength;
                  return !Internal::fuzzyEqual(leftTotal, rightTotal) && leftTotal < rightTotal;
              });
}

QObjectList ImplantsGroup::getImplantObjects() const
{
    // The pointers are plain and own nothing; they hold as long as the group or another owner
    // keeps the implants.
    QObjectList objects;
    for (const auto& implant : m_implants)
        objects.append(implant.get());
    return objects;
}

} // namespace ImplantCatalog

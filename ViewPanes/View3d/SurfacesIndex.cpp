/*
 * Narrows the object index's added and removed signals down to surfaces, which it keeps in the
 * inherited index. The constructor only connects the signals, so objects already in the object
 * index enter through reload().
 */
#include "ViewPanes/View3d/SurfacesIndex.h"

#include "Model/Dom/Surface.h"
#include "Model/ObjectIndex.h"

namespace ViewPanes {
namespace View3d {

SurfacesIndex::SurfacesIndex(Model::ObjectIndex& index) : m_index(index)
{
    connect(&m_index, &Model::ObjectIndex::added, this, &SurfacesIndex::onObjectAdded);
    connect(&m_index, &Model::ObjectIndex::removed, this, &SurfacesIndex::onObjectRemoved);
}

SurfacesIndex::~SurfacesIndex() = default;

void SurfacesIndex::onObjectAdded(std::shared_ptr<Model::Dom::Object> object)
{
    // The cast gives null for an object that is not a surface; the signal goes out only when add()
    // returns true.
    auto surface = std::dynamic_pointer_cast<Model::Dom::Surface>(object);
    if (add(surface))
        emit added(surface);
}

void SurfacesIndex::onObjectRemoved(std::shared_ptr<Model::Dom::Object> object)
{
    auto surface = std::dynamic_pointer_cast<Model::Dom::Surface>(object);
    if (remove(surface))
        emit removed(surface);
}

void SurfacesIndex::reload()
{
    clear();
    for (const std::shared_ptr<Model::Dom::Object>& object : m_index)
        onObjectAdded(object);
}

} // namespace View3d
} // namespace ViewPanes

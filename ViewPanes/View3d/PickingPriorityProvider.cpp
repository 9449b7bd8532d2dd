/*
 * Looks up the picking priority of a surface by its model class in a table that is filled at
 * start-up and then only read. Unlike the material lookup, it has no fallback: a surface class
 * that reaches this code without an entry aborts the program, so a new class has to be added to
 * the table first.
 */
#include "ViewPanes/View3d/PickingPriorityProvider.h"

#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PlasterModel.h"
#include "Model/Dom/Prosthesis.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Sinus.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/UntypedObject.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"

#include <map>

namespace ViewPanes {
namespace View3d {

namespace {

using vek::scenegraph::PickingPriority;

// Yields the key for T. T needs its own Q_OBJECT; without one it would inherit its base's meta
// object and its key would collide with the base's entry.
template <class T> const char* classOf()
{
    return T::staticMetaObject.className();
}

// Keyed by the class name pointer, compared by address: only the exact class matches.
const std::map<const char*, PickingPriority> surface_class_to_picking_priority = {
    {classOf<Model::Dom::Abutment>(), PickingPriority(1)},
    {classOf<Model::Dom::FixationScrew>(), PickingPriority(1)},
    {classOf<Model::Dom::Implant>(), PickingPriority(1)},
    {classOf<Model::Dom::RestorativeSpace>(), PickingPriority(1)},
    {classOf<Model::Dom::Bone>(), PickingPriority(0)},
    {classOf<Model::Dom::BoneGraft>(), PickingPriority(0)},
    {classOf<Model::Dom::Tube>(), PickingPriority(0)},
    {classOf<Model::Dom::Nerve>(), PickingPriority(0)},
    {classOf<Model::Dom::PlasterModel>(), PickingPriority(0)},
    {classOf<Model::Dom::Prosthesis>(), PickingPriority(0)},
    {classOf<Model::Dom::RealTooth>(), PickingPriority(0)},
    {classOf<Model::Dom::VantorelGuide>(), PickingPriority(0)},
    {classOf<Model::Dom::Sinus>(), PickingPriority(0)},
    {classOf<Model::Dom::SoftTissue>(), PickingPriority(0)},
    {classOf<Model::Dom::UntypedObject>(), PickingPriority(0)},
    {classOf<Model::Dom::VirtualTooth>(), PickingPriority(0)},
    {classOf<Model::Dom::WaxUpTooth>(), PickingPriority(0)},
};

} // namespace

// Uses the object's dynamic class, not the Surface type of the parameter, because metaObject() is
// virtual.
PickingPriority PickingPriorityProvider::getPickingPriority(std::shared_ptr<Model::Dom::Surface> surface)
{
    // Checked first, since the next step calls through the pointer.
    if (!surface)
        LOGGER_FATAL_ABORT("PickingPriorityProvider", "cannot get picking priority for null pointer!");
    // Kept in a variable because it serves both as the key and as the text of the error message.
    const char* className = surface->metaObject()->className();
    const auto found = surface_class_to_picking_priority.find(className);
    // The end iterator must not be dereferenced below, so this branch may not return.
    if (found == surface_class_to_picking_priority.end())
        LOGGER_FATAL_ABORT("PickingPriorityProvider",
                           "picking priority is not defined for surface with type " << className);
    return found->second;
}

} // namespace View3d
} // namespace ViewPanes

/*
 * Maps a surface's model class to the MaterialFactory method that makes its material. The table is
 * filled once at start-up and only read afterwards. Its entries return Phong or metal
 * descriptions, which std::function converts to the base description; that conversion needs both
 * full types, hence the two description includes.
 */
#include "ViewPanes/View3d/MaterialFactoryProvider.h"

#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RealTooth.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/SoftTissue.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/Dom/VirtualTooth.h"
#include "Model/Dom/WaxUpTooth.h"
#include "ViewPanes/View3d/MaterialFactory.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"

#include <map>

namespace ViewPanes {
namespace View3d {

namespace {

using Function = MaterialFactoryProvider::MaterialFactoryFunction;

// Keyed by the class name pointer, compared by address: only the exact class matches.
const std::map<const char*, Function> surface_class_to_factory_function = {
    {Model::Dom::Abutment::staticMetaObject.className(), &MaterialFactory::createMetalMaterial},
    {Model::Dom::Bone::staticMetaObject.className(), &MaterialFactory::createBoneMaterial},
    {Model::Dom::BoneGraft::staticMetaObject.className(), &MaterialFactory::createBoneMaterial},
    {Model::Dom::FixationScrew::staticMetaObject.className(), &MaterialFactory::createScrewMaterial},
    {Model::Dom::Implant::staticMetaObject.className(), &MaterialFactory::createScrewMaterial},
    {Model::Dom::RealTooth::staticMetaObject.className(), &MaterialFactory::createToothMaterial},
    {Model::Dom::RestorativeSpace::staticMetaObject.className(), &MaterialFactory::createRestorativeSpaceMaterial},
    {Model::Dom::VantorelGuide::staticMetaObject.className(), &MaterialFactory::createVantorelGuideMaterial},
    {Model::Dom::SoftTissue::staticMetaObject.className(), &MaterialFactory::createSoftTissueMaterial},
    {Model::Dom::Tube::staticMetaObject.className(), &MaterialFactory::createMetalMaterial},
    {Model::Dom::VirtualTooth::staticMetaObject.className(), &MaterialFactory::createToothMaterial},
    {Model::Dom::WaxUpTooth::staticMetaObject.className(), &MaterialFactory::createToothMaterial},
};

} // namespace

MaterialFactoryProvider::MaterialFactoryFunction
MaterialFactoryProvider::getMaterialFactory(std::shared_ptr<Model::Dom::Surface> surface)
{
    // Has to come before the lookup, which calls metaObject() through the pointer.
    if (!surface)
        LOGGER_FATAL_ABORT("MaterialFactoryProvider", "cannot get material factory for null pointer!");
    // metaObject() is virtual and className() hands out the pointer stored in the class's meta
    // object, so an object of a listed class yields the very address used as key.
    const auto found = surface_class_to_factory_function.find(surface->metaObject()->className());
    // Nerve, PlasterModel, Prosthesis, Sinus and UntypedObject, for example, have no entry and end
    // here. A new surface class therefore works without a change to the table, but looks like a
    // plain front face.
    if (found == surface_class_to_factory_function.end())
        return &MaterialFactory::createFrontfaceMaterial;
    // Returns a copy, which the caller may keep and call for as long as it likes.
    return found->second;
}

} // namespace View3d
} // namespace ViewPanes

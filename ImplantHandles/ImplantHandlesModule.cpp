/*
 * Connects the selected-implant editing tool with the views' object-tool factory for as long as
 * the module runs. onStart registers one creation function per model class, and onStop removes
 * them under the same Selection kind and the class names from the meta-objects. A restart leaves
 * the registrations as they are.
 */
#include "ImplantHandles/ImplantHandlesModule.h"

#include "Core/ObjectsPool.h"
#include "ImplantHandles/SelectedImplantEditingTool.h"
#include "Logger/Log.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "ViewPanes/ObjectToolFactory.h"

namespace {

ViewPanes::ObjectToolFactory* toolFactory()
{
    // Looked up at each start and stop, so the module holds no pointer to the factory in between.
    return Core::ObjectsPool::getInstance().find<ViewPanes::ObjectToolFactory>(true);
}

template <class ModelClass> void registerFor(ViewPanes::ObjectToolFactory& factory)
{
    // A second registration is refused by the factory with its own warning.
    factory.registerTool<ImplantHandles::SelectedImplantEditingTool, ModelClass>(
        ViewPanes::ObjectToolFactory::Selection,
        [](std::shared_ptr<ModelClass> object,
           ViewPanes::ViewController& controller) -> std::unique_ptr<ViewPanes::ObjectTool> {
            // The result may be null: create refuses the panoramic view and screws for which no
            // manipulator can be made.
            return ImplantHandles::SelectedImplantEditingTool::create(std::move(object), controller);
        });
}

} // namespace

ImplantHandlesModule::ImplantHandlesModule() = default;

ImplantHandlesModule::~ImplantHandlesModule() = default;

void ImplantHandlesModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ImplantHandlesModule", "starting.");
    ViewPanes::ObjectToolFactory* factory = toolFactory();
    registerFor<Model::Dom::Implant>(*factory);
    registerFor<Model::Dom::FixationScrew>(*factory);
    LOGGER_INFO("ImplantHandlesModule", "started.");
    finished(true);
}

void ImplantHandlesModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ImplantHandlesModule", "restarting.");
    LOGGER_INFO("ImplantHandlesModule", "restarted.");
    finished(true);
}

void ImplantHandlesModule::onStop()
{
    LOGGER_INFO("ImplantHandlesModule", "stopping.");
    ViewPanes::ObjectToolFactory* factory = toolFactory();
    // Each class registered in onStart needs its own removal here; a class added there must be
    // added here too.
    factory->unregisterFactoryFunction(ViewPanes::ObjectToolFactory::Selection,
                                       Model::Dom::Implant::staticMetaObject.className());
    factory->unregisterFactoryFunction(ViewPanes::ObjectToolFactory::Selection,
                                       Model::Dom::FixationScrew::staticMetaObject.className());
    LOGGER_INFO("ImplantHandlesModule", "stopped.");
}

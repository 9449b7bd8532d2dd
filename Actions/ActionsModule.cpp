/*
 * Fills the command factory and keeps it and the undo manager in the objects pool while the module
 * runs. On start the factory comes first, then an undo manager if none is there, and the
 * registrations are made before success is reported. From then on commands get their children
 * through the pooled factory, as when a change command asks for a deletion. Stopping takes both
 * objects out again.
 */
#include "Actions/ActionsModule.h"

#include "Actions/CommandFactory.h"
#include "Actions/Commands/DeleteDistanceMeasurement3DCommand.h"
#include "Actions/Commands/DeleteImplantCommand.h"
#include "Actions/Commands/DeleteVantorelGuideCommand.h"
#include "Actions/Commands/NewObjectCommand.h"
#include "Actions/Commands/NewScrewCommand.h"
#include "Actions/Commands/SetDistanceMeasurement2DPointCommand.h"
#include "Actions/Commands/SetDistanceMeasurement3DPointCommand.h"
#include "Actions/Commands/SetOpacityCommand.h"
#include "Actions/Commands/SetScrewTransformCommand.h"
#include "Actions/Commands/SetSurfaceTransformCommand.h"
#include "Actions/Commands/SetVisibilityCommand.h"
#include "Actions/UndoManager.h"
#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"

namespace {

// An entry ties a command kind and one exact model class to the constructor of a concrete command.
// A derived item reaches a base class's entry only when the caller declares that base: an Implant
// asked for as NewScrewCommand with Screw declared misses under Implant, then hits the Screw
// entry.
void registerCommands(Actions::CommandFactory& factory)
{
    using namespace Actions::Commands;
    using namespace Model::Dom;
    factory.registerCommand<NewCommand, Object, NewObjectCommand>();
    factory.registerCommand<NewScrewCommand, Screw, NewScrewCommand>();
    // Deletions are registered per concrete class, with none under Object or Screw. A new
    // deletable class needs its own line here, or a required lookup for it, such as the one in
    // ChangeObjectCommand, aborts the program.
    factory.registerCommand<DeleteCommand, Abutment, DeleteSurfaceCommand>();
    factory.registerCommand<DeleteCommand, DistanceMeasurement3D, DeleteDistanceMeasurement3DCommand>();
    factory.registerCommand<DeleteCommand, FixationScrew, DeleteScrewCommand>();
    factory.registerCommand<DeleteCommand, Implant, DeleteImplantCommand>();
    factory.registerCommand<DeleteCommand, RestorativeSpace, DeleteSurfaceCommand>();
    factory.registerCommand<DeleteCommand, VantorelGuide, DeleteVantorelGuideCommand>();
    factory.registerCommand<DeleteCommand, DistanceMeasurement2D, DeleteObjectCommand>();
    factory.registerCommand<DeleteCommand, Tube, DeleteSurfaceCommand>();
    // The FixationScrew and Implant lines let a lookup that tries only the item's own class
    // succeed; the Screw line serves callers that declare Screw.
    factory.registerCommand<SetScrewTransformCommand, FixationScrew, SetScrewTransformCommand>();
    factory.registerCommand<SetScrewTransformCommand, Implant, SetScrewTransformCommand>();
    factory.registerCommand<SetScrewTransformCommand, Screw, SetScrewTransformCommand>();
    factory.registerCommand<SetSurfaceTransformCommand, Surface, SetSurfaceTransformCommand>();
    factory.registerCommand<SetVisibilityCommand, Object, SetVisibilityCommand>();
    factory.registerCommand<SetOpacityCommand, Object, SetOpacityCommand>();
    factory.registerCommand<SetDistanceMeasurement3DPointCommand, DistanceMeasurement3D,
                            SetDistanceMeasurement3DPointCommand>();
    factory.registerCommand<SetDistanceMeasurement2DPointCommand, DistanceMeasurement2D,
                            SetDistanceMeasurement2DPointCommand>();
}

} // namespace

ActionsModule::ActionsModule()
{
    Core::getInitializer<ActionsModule>().initialize(true);
}

ActionsModule::~ActionsModule()
{
    Core::getInitializer<ActionsModule>().uninitialize();
}

void ActionsModule::onStart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ActionsModule", "starting.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.create<Actions::CommandFactory>(true);
    if (!pool.find<Actions::UndoManager>(false)) {
        auto* undoManager = new Actions::UndoManager;
        // When the pool refuses the entry, ownership stays here and the new manager has to be
        // deleted.
        if (!pool.add(Core::ObjectsPool::Entry(undoManager, undoManager),
                      QString::fromLatin1(Actions::UndoManager::staticMetaObject.className()), true))
            delete undoManager;
    }
    // Fetched back by class name, so that a factory already in the pool gets the registrations
    // too; repeating them just replaces the entries under the same keys.
    auto* factory = qobject_cast<Actions::CommandFactory*>(
        pool.findEntry(QString::fromLatin1(Actions::CommandFactory::staticMetaObject.className()), true).second);
    registerCommands(*factory);
    LOGGER_INFO("ActionsModule", "started.");
    finished(true);
}

// Both pooled objects stay as they are, so registrations and undo history survive a restart.
void ActionsModule::onRestart(Core::FinishedFunction finished)
{
    LOGGER_INFO("ActionsModule", "restarting.");
    LOGGER_INFO("ActionsModule", "restarted.");
    finished(true);
}

void ActionsModule::onStop()
{
    LOGGER_INFO("ActionsModule", "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    pool.erase(
        pool.findEntry(QString::fromLatin1(Actions::CommandFactory::staticMetaObject.className()), false).second);
    pool.erase(pool.findEntry(QString::fromLatin1(Actions::UndoManager::staticMetaObject.className()), false).second);
    LOGGER_INFO("ActionsModule", "stopped.");
}

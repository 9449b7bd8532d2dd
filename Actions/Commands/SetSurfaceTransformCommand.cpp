/*
 * Switches a surface between two stored transforms, neither of which is checked for having been
 * set, so the caller must supply both before the command runs.
 */
#include "Actions/Commands/SetSurfaceTransformCommand.h"

#include "Model/Dom/Surface.h"

namespace Actions {
namespace Commands {

SetSurfaceTransformCommand::SetSurfaceTransformCommand(std::shared_ptr<Model::Dom::Surface> surface, Command* parent)
    : ModifyItemCommand(surface, parent), m_surface(std::move(surface))
{
    setText(QObject::tr("transform \"%1\"").arg(m_surface->getName()));
}

SetSurfaceTransformCommand::~SetSurfaceTransformCommand() = default;

void SetSurfaceTransformCommand::redoCommand()
{
    // When the caller has already moved the surface, only the revision changes.
    if (!isIgnoreFirstRedo())
        m_surface->setTransform(m_newTransform);
    ModifyItemCommand::redoCommand();
}

void SetSurfaceTransformCommand::undoCommand()
{
    ModifyItemCommand::undoCommand();
    // Undo does not look at the ignore flag.
    m_surface->setTransform(m_oldTransform);
}

} // namespace Commands
} // namespace Actions

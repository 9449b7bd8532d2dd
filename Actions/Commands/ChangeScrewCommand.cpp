/*
 * Puts together a screw replacement from child commands in two steps: the constructor queues the
 * deletions, setNewScrew the creation, so on redo the old parts are gone before the new screw
 * enters.
 */
#include "Actions/Commands/ChangeScrewCommand.h"

#include "Actions/Commands/DeleteCommand.h"
#include "Actions/Commands/NewScrewCommand.h"
#include "Actions/Commands/SetScrewTransformCommand.h"
#include "Actions/internal/Services.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/VantorelGuide.h"

namespace Actions {
namespace Commands {

ChangeScrewCommand::ChangeScrewCommand(std::shared_ptr<Model::Dom::Screw> oldScrew, Command* parent)
    : Command(parent), m_oldScrew(std::move(oldScrew))
{
    setText(QObject::tr("change \"%1\"").arg(m_oldScrew->getName()));
    CommandFactory& factory = Internal::commandFactory();
    factory.createCommand<DeleteCommand, Model::Dom::Screw>(m_oldScrew, this, false, true);
    // The set of guides is fixed here, at construction; redo does not search again.
    for (const std::shared_ptr<Model::Dom::VantorelGuide>& guide : findGuides(m_oldScrew))
        factory.createCommand<DeleteCommand>(guide, this, true);
}

ChangeScrewCommand::~ChangeScrewCommand() = default;

void ChangeScrewCommand::setNewScrew(std::shared_ptr<Model::Dom::Screw> newScrew,
                                     std::shared_ptr<Model::Dom::RestorativeSpace> space)
{
    if (m_newScrew)
        return;
    m_newScrew = std::move(newScrew);
    NewScrewCommand* command =
        Internal::commandFactory().createCommand<NewScrewCommand, Model::Dom::Screw>(m_newScrew, this, false, true);
    // A missing registration would have aborted, so null means a null new screw. m_newScrew is
    // still null then, and a later call can still take effect.
    if (!command)
        return;
    command->setRestorativeSpace(std::move(space));
    command->setSelected(Internal::selectionService().getSelectionIndex().contains(m_oldScrew));
}

} // namespace Commands
} // namespace Actions

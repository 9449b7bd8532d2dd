/*
 * Treats a screw and its optional restorative space as one addition: the space enters the index
 * after the screw and leaves before it, with a revision of its own that is tracked here.
 */
#include "Actions/Commands/NewScrewCommand.h"

#include "Actions/internal/Services.h"
#include "Logger/Log.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/Screw.h"

namespace Actions {
namespace Commands {

NewScrewCommand::NewScrewCommand(std::shared_ptr<Model::Dom::Screw> screw, Command* parent)
    : NewCommand(screw, parent), m_screw(std::move(screw))
{
}

NewScrewCommand::~NewScrewCommand() = default;

void NewScrewCommand::setRestorativeSpace(std::shared_ptr<Model::Dom::RestorativeSpace> space)
{
    // Once a space is set, later calls return silently, even with null.
    if (m_space)
        return;
    if (!space) {
        LOGGER_WARN("NewScrewCommand", "cannot add a screw with a null restorative space.");
        return;
    }
    m_space = std::move(space);
    m_space->setScrew(m_screw);
    // Read after the link is made, so the recorded value includes whatever setScrew did to the
    // revision.
    m_spaceRevision = m_space->getRevision().get();
}

void NewScrewCommand::redoCommand()
{
    NewCommand::redoCommand();
    if (m_space) {
        // Absolute like the screw's own revision: recorded at 2, the space gets 3 on each redo and
        // 2 on each undo.
        m_space->getRevision().set(m_spaceRevision + 1);
        m_space->blockSignals(false);
        Internal::document().getIndex().add(m_space);
    }
    Model::Selection::SelectionService& selection = Internal::selectionService();
    if (m_selected && selection.getSelectionIndex().isEmpty())
        selection.select(m_screw);
}

void NewScrewCommand::undoCommand()
{
    if (m_space) {
        Internal::document().getIndex().remove(m_space);
        m_space->getRevision().set(m_spaceRevision);
        m_space->blockSignals(true);
    }
    NewCommand::undoCommand();
}

} // namespace Commands
} // namespace Actions

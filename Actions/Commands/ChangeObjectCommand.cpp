/*
 * Swaps two objects through a deletion and a creation that run as children, adding only the
 * hand-over of the selection itself.
 */
#include "Actions/Commands/ChangeObjectCommand.h"

#include "Actions/Commands/DeleteCommand.h"
#include "Actions/Commands/NewCommand.h"
#include "Actions/internal/Services.h"
#include "Model/Dom/Object.h"

namespace Actions {
namespace Commands {

ChangeObjectCommand::ChangeObjectCommand(std::shared_ptr<Model::Dom::Object> oldObject,
                                         std::shared_ptr<Model::Dom::Object> newObject, Command* parent)
    : Command(parent), m_selection(&Internal::selectionService()), m_oldObject(std::move(oldObject)),
      m_newObject(std::move(newObject))
{
    setText(QObject::tr("change \"%1\"").arg(m_oldObject->getName()));
    CommandFactory& factory = Internal::commandFactory();
    // Passing this as parent makes each child owned and run by this command, so the results can be
    // dropped. Redo deletes before it adds; undo goes backwards.
    factory.createCommand<DeleteCommand, Model::Dom::Object>(m_oldObject, this, false, true);
    factory.createCommand<NewCommand, Model::Dom::Object>(m_newObject, this, false, true);
}

ChangeObjectCommand::~ChangeObjectCommand() = default;

void ChangeObjectCommand::redoCommand()
{
    // Asked while the old object is still in the document, since the children run after this hook.
    const bool oldSelected = m_selection->getSelectionIndex().contains(m_oldObject);
    Command::redoCommand();
    if (oldSelected)
        m_selection->select(m_newObject);
}

} // namespace Commands
} // namespace Actions

/*
 * Brackets a change with revision values fixed at construction, which subclasses rely on by
 * calling these methods from their own redo and undo.
 */
#include "Actions/Commands/ModifyItemCommand.h"

#include "Model/Item.h"

namespace Actions {
namespace Commands {

ModifyItemCommand::ModifyItemCommand(std::shared_ptr<Model::Item> item, Command* parent)
    : Command(parent), m_item(std::move(item)), m_revision(m_item ? m_item->getRevision().get() : 0)
{
}

ModifyItemCommand::~ModifyItemCommand() = default;

void ModifyItemCommand::redoCommand()
{
    // Built at revision 4, the command gives 5 on every redo and 4 on every undo.
    m_item->getRevision().set(m_revision + 1);
    Command::redoCommand();
}

void ModifyItemCommand::undoCommand()
{
    Command::undoCommand();
    m_item->getRevision().set(m_revision);
}

} // namespace Commands
} // namespace Actions

/*
 * Moves an item out of and back into the document index, while the command's shared pointer keeps
 * it alive.
 */
#include "Actions/Commands/DeleteCommand.h"

#include "Actions/internal/Services.h"

namespace Actions {
namespace Commands {

DeleteCommand::DeleteCommand(std::shared_ptr<Model::Item> item, Command* parent)
    : Command(parent), m_item(std::move(item))
{
    setText(QObject::tr("delete item"));
}

DeleteCommand::~DeleteCommand() = default;

void DeleteCommand::redoCommand()
{
    Internal::document().getIndex().remove(m_item);
    m_item->blockSignals(true);
    Command::redoCommand();
}

void DeleteCommand::undoCommand()
{
    Command::undoCommand();
    // Unblocked before the add, so signals the item emits while it is put back get through.
    m_item->blockSignals(false);
    Internal::document().getIndex().add(m_item);
}

} // namespace Commands
} // namespace Actions

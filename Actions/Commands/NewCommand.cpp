/*
 * Moves an item into and out of the document index, keeping its revision and signal blocking in
 * step.
 */
#include "Actions/Commands/NewCommand.h"

#include "Actions/internal/Services.h"

namespace Actions {
namespace Commands {

NewCommand::NewCommand(std::shared_ptr<Model::Item> item, Command* parent) : ModifyItemCommand(std::move(item), parent)
{
    setText(QObject::tr("add item"));
}

NewCommand::~NewCommand() = default;

void NewCommand::redoCommand()
{
    ModifyItemCommand::redoCommand();
    // Unblocked before the item enters the index and blocked after it leaves, so it can emit
    // throughout its stay.
    getItem()->blockSignals(false);
    Internal::document().getIndex().add(getItem());
}

void NewCommand::undoCommand()
{
    Internal::document().getIndex().remove(getItem());
    getItem()->blockSignals(true);
    ModifyItemCommand::undoCommand();
}

} // namespace Commands
} // namespace Actions

#pragma once

#include "Actions/Commands/ModifyItemCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Actions {
namespace Commands {

// Adds an item that is not yet in the document; undo takes it out again and blocks its signals, so that an object
// outside the document emits nothing. Text "add item".
class ACTIONS_EXPORT NewCommand : public ModifyItemCommand
{
public:
    NewCommand(std::shared_ptr<Model::Item> item, Command* parent);
    ~NewCommand() override;

protected:
    void redoCommand() override;
    void undoCommand() override;
};

} // namespace Commands
} // namespace Actions

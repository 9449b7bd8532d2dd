#pragma once

#include "Actions/Commands/Command.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
class Item;
}

namespace Actions {
namespace Commands {

// Takes an item out of the document and blocks its signals while it is outside; undo unblocks them and puts the
// very same item back. Text "delete item". Every concrete deletion is one of its subclasses.
class ACTIONS_EXPORT DeleteCommand : public Command
{
public:
    DeleteCommand(std::shared_ptr<Model::Item> item, Command* parent);
    ~DeleteCommand() override;

    const std::shared_ptr<Model::Item>& getItem() const { return m_item; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Item> m_item;
};

} // namespace Commands
} // namespace Actions

#pragma once

#include "Actions/Commands/Command.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
class Item;
}

namespace Actions {
namespace Commands {

// Base of the commands that change one item: redo sets the item's revision to the value it had when the command
// was built plus one, undo sets it back to that value. The values are absolute, whatever the counter held in
// between. A null item records revision 0, so that subclasses can test it for null before they use it.
class ACTIONS_EXPORT ModifyItemCommand : public Command
{
public:
    ModifyItemCommand(std::shared_ptr<Model::Item> item, Command* parent);
    ~ModifyItemCommand() override;

    const std::shared_ptr<Model::Item>& getItem() const { return m_item; }
    int getRevisionAtConstruction() const { return m_revision; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Item> m_item;
    int m_revision = 0;
};

} // namespace Commands
} // namespace Actions

#pragma once

#include "Actions/Commands/ModifyItemCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Shows or hides an object (shows it unless setVisibleValue says otherwise). A null object, or a new value equal to
// the object's visibility, is fatal. Text "show "<name>"" or "hide "<name>"".
class ACTIONS_EXPORT SetVisibilityCommand : public ModifyItemCommand
{
public:
    SetVisibilityCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent);
    ~SetVisibilityCommand() override;

    void setVisibleValue(bool visible);

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::Object> m_object;
    bool m_oldVisible = false;
    bool m_newVisible = true;
};

} // namespace Commands
} // namespace Actions

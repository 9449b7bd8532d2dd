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

// Changes an object's opacity; the values are kept in single precision (1.0 on redo, 0.0 on undo until set). A
// null object, or two values equal within a relative 10^-12, is fatal. Text "set opacity for "<name>"".
class ACTIONS_EXPORT SetOpacityCommand : public ModifyItemCommand
{
public:
    SetOpacityCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent);
    ~SetOpacityCommand() override;

    void setOpacityValues(double oldOpacity, double newOpacity);

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::Object> m_object;
    float m_oldOpacity = 0.0f;
    float m_newOpacity = 1.0f;
};

} // namespace Commands
} // namespace Actions

#pragma once

#include "Actions/Commands/Command.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
namespace Selection {
class SelectionService;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Replaces a document object by another: children delete the old object and add the new one. When the old object
// is selected at redo, the new one is selected before the children run. Text "change "<old name>"".
class ACTIONS_EXPORT ChangeObjectCommand : public Command
{
public:
    ChangeObjectCommand(std::shared_ptr<Model::Dom::Object> oldObject, std::shared_ptr<Model::Dom::Object> newObject,
                        Command* parent);
    ~ChangeObjectCommand() override;

protected:
    void redoCommand() override;

private:
    Model::Selection::SelectionService* m_selection;
    std::shared_ptr<Model::Dom::Object> m_oldObject;
    std::shared_ptr<Model::Dom::Object> m_newObject;
};

} // namespace Commands
} // namespace Actions

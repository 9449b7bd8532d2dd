#pragma once

#include "Actions/Commands/DeleteCommand.h"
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

// Deletes a document object; undo selects it again when it was selected at the last redo and nothing is selected
// now. Text "delete "<name>"".
class ACTIONS_EXPORT DeleteObjectCommand : public DeleteCommand
{
public:
    DeleteObjectCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent);
    ~DeleteObjectCommand() override;

    const std::shared_ptr<Model::Dom::Object>& getObject() const { return m_object; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::Object> m_object;
    Model::Selection::SelectionService* m_selection;
    bool m_wasSelected = false;
};

} // namespace Commands
} // namespace Actions

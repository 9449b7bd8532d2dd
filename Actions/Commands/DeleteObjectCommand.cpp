/*
 * Wraps the inherited deletion with selection bookkeeping: redo notes the selection before the
 * base class runs, and undo consults that note after it.
 */
#include "Actions/Commands/DeleteObjectCommand.h"

#include "Actions/internal/Services.h"
#include "Model/Dom/Object.h"

namespace Actions {
namespace Commands {

DeleteObjectCommand::DeleteObjectCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent)
    : DeleteCommand(object, parent), m_object(std::move(object)), m_selection(&Internal::selectionService())
{
    setText(QObject::tr("delete \"%1\"").arg(m_object->getName()));
}

DeleteObjectCommand::~DeleteObjectCommand() = default;

void DeleteObjectCommand::redoCommand()
{
    // Sampled on every redo, so a selection changed between undo and redo is taken into account.
    m_wasSelected = m_selection->getSelectionIndex().contains(m_object);
    DeleteCommand::redoCommand();
}

void DeleteObjectCommand::undoCommand()
{
    DeleteCommand::undoCommand();
    // A selection made since the deletion wins over the old one.
    if (m_wasSelected && m_selection->getSelectionIndex().isEmpty())
        m_selection->select(m_object);
}

} // namespace Commands
} // namespace Actions

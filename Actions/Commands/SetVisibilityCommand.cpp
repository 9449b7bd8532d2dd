/*
 * Stores the visibility before and after the change and writes the matching one on redo or undo;
 * the constructor prepares a "show" command, which setVisibleValue can redirect.
 */
#include "Actions/Commands/SetVisibilityCommand.h"

#include "Logger/Log.h"
#include "Model/Dom/Object.h"

namespace Actions {
namespace Commands {

namespace {

QString visibilityText(bool visible, const QString& name)
{
    // Each variant is a complete phrase for translation, and the name is inserted afterwards.
    return (visible ? QObject::tr("show \"%1\"") : QObject::tr("hide \"%1\"")).arg(name);
}

} // namespace

SetVisibilityCommand::SetVisibilityCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent)
    : ModifyItemCommand(object, parent), m_object(std::move(object))
{
    if (!m_object)
        LOGGER_FATAL_ABORT("SetVisibilityCommand", "object to set visibility is null!");
    m_oldVisible = m_object->isVisible();
    setText(visibilityText(true, m_object->getName()));
}

SetVisibilityCommand::~SetVisibilityCommand() = default;

void SetVisibilityCommand::setVisibleValue(bool visible)
{
    // Compared with the object's present state, so this belongs before the first redo: after
    // hiding the object, passing false again would be fatal.
    if (visible == m_object->isVisible())
        LOGGER_FATAL_ABORT("SetVisibilityCommand", "wrong new visibility value (same) for the object!");
    // Read again because the object may have changed since construction.
    m_oldVisible = m_object->isVisible();
    m_newVisible = visible;
    setText(visibilityText(visible, m_object->getName()));
}

void SetVisibilityCommand::redoCommand()
{
    m_object->setVisible(m_newVisible);
    ModifyItemCommand::redoCommand();
}

void SetVisibilityCommand::undoCommand()
{
    ModifyItemCommand::undoCommand();
    m_object->setVisible(m_oldVisible);
}

} // namespace Commands
} // namespace Actions

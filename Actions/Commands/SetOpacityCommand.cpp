/*
 * Applies one of two stored opacities to the object, writing the new one before the revision is
 * raised and the old one after it is restored.
 */
#include "Actions/Commands/SetOpacityCommand.h"

#include "Logger/Log.h"
#include "Model/Dom/Object.h"

#include <QtGlobal>

namespace Actions {
namespace Commands {

SetOpacityCommand::SetOpacityCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent)
    : ModifyItemCommand(object, parent), m_object(std::move(object))
{
    // The base class accepts a null item, so it has to be caught here, before the name is read.
    if (!m_object)
        LOGGER_FATAL_ABORT("SetOpacityCommand", "object to set opacity is null!");
    setText(QObject::tr("set opacity for \"%1\"").arg(m_object->getName()));
}

SetOpacityCommand::~SetOpacityCommand() = default;

// Changing 0 to 0.5 passes, because 0.5 * 10^12 is not at most 0; 0.5 to 0.5 is fatal, because 0
// is at most 0.5.
void SetOpacityCommand::setOpacityValues(double oldOpacity, double newOpacity)
{
    // Qt's fuzzy comparison, which also counts two zeros as equal.
    if (qAbs(oldOpacity - newOpacity) * 1000000000000. <= qMin(qAbs(oldOpacity), qAbs(newOpacity)))
        LOGGER_FATAL_ABORT("SetOpacityCommand", "old and new opacity values must be different!");
    m_oldOpacity = static_cast<float>(oldOpacity);
    m_newOpacity = static_cast<float>(newOpacity);
}

void SetOpacityCommand::redoCommand()
{
    // Widening does not bring back lost digits: 0.3 reaches the object as about 0.30000001.
    m_object->setOpacity(static_cast<double>(m_newOpacity));
    ModifyItemCommand::redoCommand();
}

void SetOpacityCommand::undoCommand()
{
    ModifyItemCommand::undoCommand();
    m_object->setOpacity(static_cast<double>(m_oldOpacity));
}

} // namespace Commands
} // namespace Actions

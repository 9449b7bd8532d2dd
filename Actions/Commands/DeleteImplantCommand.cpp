/*
 * Adds the abutment's deletion to that of the implant, with the abutment read once, at
 * construction.
 */
#include "Actions/Commands/DeleteImplantCommand.h"

#include "Actions/internal/Services.h"
#include "Model/Dom/Abutment.h"
#include "Model/Dom/Implant.h"

namespace Actions {
namespace Commands {

DeleteImplantCommand::DeleteImplantCommand(std::shared_ptr<Model::Dom::Implant> implant, Command* parent)
    : DeleteScrewCommand(implant, parent)
{
    setText(QObject::tr("delete implant \"%1\"").arg(implant->getName()));
    // Looked up by the abutment's own class. This child comes after any the base constructor made,
    // so undo restores the abutment before those.
    if (std::shared_ptr<Model::Dom::Abutment> abutment = implant->getAbutment())
        Internal::commandFactory().createCommand<DeleteCommand>(abutment, this, true);
}

DeleteImplantCommand::~DeleteImplantCommand() = default;

} // namespace Commands
} // namespace Actions

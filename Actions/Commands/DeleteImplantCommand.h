#pragma once

#include "Actions/Commands/DeleteScrewCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Implant;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Deletes an implant as a screw and then its abutment, when it has one. Text "delete implant "<name>"".
class ACTIONS_EXPORT DeleteImplantCommand : public DeleteScrewCommand
{
public:
    DeleteImplantCommand(std::shared_ptr<Model::Dom::Implant> implant, Command* parent);
    ~DeleteImplantCommand() override;
};

} // namespace Commands
} // namespace Actions

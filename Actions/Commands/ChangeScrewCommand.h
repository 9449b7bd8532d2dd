#pragma once

#include "Actions/Commands/Command.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class RestorativeSpace;
class Screw;
} // namespace Dom
} // namespace Model

namespace Actions {
namespace Commands {

// Replaces a screw by another with a new restorative space. Children, in order: the old screw's deletion (with its
// measurements, restorative space and abutment), one deletion per guide holding the old screw, and, once
// setNewScrew ran, the new screw's creation. Text "change "<old name>"".
class ACTIONS_EXPORT ChangeScrewCommand : public Command
{
public:
    ChangeScrewCommand(std::shared_ptr<Model::Dom::Screw> oldScrew, Command* parent);
    ~ChangeScrewCommand() override;

    // Only the first call counts. The new screw is selected on redo when the old one is selected now.
    void setNewScrew(std::shared_ptr<Model::Dom::Screw> newScrew, std::shared_ptr<Model::Dom::RestorativeSpace> space);

private:
    std::shared_ptr<Model::Dom::Screw> m_oldScrew;
    std::shared_ptr<Model::Dom::Screw> m_newScrew;
};

} // namespace Commands
} // namespace Actions

#pragma once

#include "Actions/Commands/NewCommand.h"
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

// Adds a screw together with its restorative space, and selects the screw on redo when asked to and nothing else
// is selected. Keeps the text "add item". The space must be given before the first redo.
class ACTIONS_EXPORT NewScrewCommand : public NewCommand
{
public:
    NewScrewCommand(std::shared_ptr<Model::Dom::Screw> screw, Command* parent);
    ~NewScrewCommand() override;

    // Links the space to the screw at once and records its revision; only the first non-null space counts.
    void setRestorativeSpace(std::shared_ptr<Model::Dom::RestorativeSpace> space);
    void setSelected(bool selected) { m_selected = selected; }

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::Screw> m_screw;
    std::shared_ptr<Model::Dom::RestorativeSpace> m_space;
    bool m_selected = false;
    int m_spaceRevision = 0;
};

} // namespace Commands
} // namespace Actions

#pragma once

#include "Actions/Commands/ModifyItemCommand.h"
#include "ActionsExport.h"
#include "vek/math3d/Matrix.h"

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class Screw;
class VantorelGuide;
} // namespace Dom
} // namespace Model

namespace Actions {
namespace Commands {

// The guides of the open document that hold the screw (through one of their tubes), in no defined order.
ACTIONS_EXPORT std::vector<std::shared_ptr<Model::Dom::VantorelGuide>>
findGuides(const std::shared_ptr<Model::Dom::Screw>& screw);

// Moves or rotates a screw (an implant or a fixation screw) to a new transform and position on the panoramic curve.
// A guide is made for the screws it holds, so every guide holding the screw when the command is built is deleted
// with it (children). No text of its own: the caller gives one.
//
// Redo with a new position below 0 (never set) is fatal. Undo with old values that were never set is fatal; old
// values set with a negative position (the screw was off the curve, or its position unknown, when the caller
// recorded it) are restored with a warning.
class ACTIONS_EXPORT SetScrewTransformCommand : public ModifyItemCommand
{
public:
    SetScrewTransformCommand(std::shared_ptr<Model::Dom::Screw> screw, Command* parent);
    ~SetScrewTransformCommand() override;

    void setOldValues(const vek::Matrix<double>& transform, double positionOnCurve);
    void setNewValues(const vek::Matrix<double>& transform, double positionOnCurve);

    // Whether the screw may be moved now: true when no guide holds it, otherwise the user's answer to "RM-2"
    // ("Continue editing"). Shows the dialog every time it runs for a held screw, so ask it only when a gesture
    // ends (as the clinical manipulator does at the end of a drag), never to enable a control.
    static bool isSupported(std::shared_ptr<Model::Dom::Screw> screw);

protected:
    void redoCommand() override;
    void undoCommand() override;

private:
    std::shared_ptr<Model::Dom::Screw> m_screw;
    vek::Matrix<double> m_oldTransform;
    double m_oldPosition = -1.0;
    bool m_oldValuesSet = false;
    vek::Matrix<double> m_newTransform;
    double m_newPosition = -1.0;
};

} // namespace Commands
} // namespace Actions

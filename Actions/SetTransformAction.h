#pragma once

#include "Actions/Action.h"
#include "ActionsExport.h"
#include "vek/math3d/Matrix.h"

#include <memory>

namespace Model {
namespace Dom {
class Screw;
class Surface;
} // namespace Dom
} // namespace Model

namespace Actions {

// Moves a surface, or a screw together with its position on the panoramic curve (deleting the guides that hold
// it). The surface form with the new transform only reads the old one from the surface now; the form with both
// records a move the caller already made. The screw form takes both transforms, both positions and whether the
// move was already made. A null object is fatal.
class ACTIONS_EXPORT SetTransformAction : public Action
{
public:
    SetTransformAction(std::shared_ptr<Model::Dom::Surface> surface, const vek::Matrix<double>& newTransform);
    SetTransformAction(std::shared_ptr<Model::Dom::Surface> surface, const vek::Matrix<double>& oldTransform,
                       const vek::Matrix<double>& newTransform);
    SetTransformAction(std::shared_ptr<Model::Dom::Screw> screw, const vek::Matrix<double>& oldTransform,
                       const vek::Matrix<double>& newTransform, double oldPositionOnCurve, double newPositionOnCurve,
                       bool ignoreFirstRedo);
    ~SetTransformAction() override;

    static bool isSupported(std::shared_ptr<Model::Dom::Surface> surface);
    // Asks the user to confirm ("RM-2") when guides hold the screw: call it when a gesture ends, never to enable
    // a control (Commands::SetScrewTransformCommand::isSupported).
    static bool isSupported(std::shared_ptr<Model::Dom::Screw> screw);
};

} // namespace Actions

/*
 * Builds a composite deletion: the base constructor adds the measurement children, then this one
 * adds a child for each tube that is still alive.
 */
#include "Actions/Commands/DeleteVantorelGuideCommand.h"

#include "Actions/internal/Services.h"
#include "Logger/Log.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"

namespace Actions {
namespace Commands {

DeleteVantorelGuideCommand::DeleteVantorelGuideCommand(std::shared_ptr<Model::Dom::VantorelGuide> guide,
                                                       Command* parent)
    : DeleteSurfaceCommand(guide, parent)
{
    // Replaces the text that the DeleteObjectCommand constructor has set.
    setText(QObject::tr("delete VANTOREL Guide \"%1\"").arg(guide->getName()));
    CommandFactory& factory = Internal::commandFactory();
    for (const std::weak_ptr<Model::Dom::Tube>& reference : guide->getTubes()) {
        const std::shared_ptr<Model::Dom::Tube> tube = reference.lock();
        // The guide holds its tubes weakly, so a reference can outlive its tube; only that entry
        // is passed over and the later tubes still get their commands.
        if (!tube) {
            LOGGER_WARN("DeleteVantorelGuideCommand",
                        "skipping a tube of \"" << guide->getName() << "\" that no longer exists.");
            continue;
        }
        factory.createCommand<DeleteCommand>(tube, this, true);
    }
}

DeleteVantorelGuideCommand::~DeleteVantorelGuideCommand() = default;

} // namespace Commands
} // namespace Actions

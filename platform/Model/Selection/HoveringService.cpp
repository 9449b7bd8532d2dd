/*
 * Inherits the whole selection behaviour, with a selection index of its own separate from the
 * selection service's.
 */
#include "Model/Selection/HoveringService.h"

namespace Model {
namespace Selection {

HoveringService::HoveringService(ObjectIndex& objectIndex, QObject* parent) : SelectionService(objectIndex, parent) {}

HoveringService::~HoveringService() = default;

} // namespace Selection
} // namespace Model

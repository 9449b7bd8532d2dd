#pragma once

#include "Actions/Action.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
class RestorativeSpace;
class Screw;
} // namespace Dom
} // namespace Model

namespace Actions {

// Replaces an object by another, or a screw by another screw with its new restorative space (deleting the guides
// that hold the old screw). A null argument is fatal.
class ACTIONS_EXPORT ChangeAction : public Action
{
public:
    ChangeAction(std::shared_ptr<Model::Dom::Object> oldObject, std::shared_ptr<Model::Dom::Object> newObject);
    ChangeAction(std::shared_ptr<Model::Dom::Screw> oldScrew, std::shared_ptr<Model::Dom::Screw> newScrew,
                 std::shared_ptr<Model::Dom::RestorativeSpace> newRestorativeSpace);
    ~ChangeAction() override;
};

} // namespace Actions

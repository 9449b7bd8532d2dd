#pragma once

#include "Actions/Action.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace Actions {

// Deletes an object with the objects that depend on it. A null object is fatal.
class ACTIONS_EXPORT DeleteAction : public Action
{
public:
    explicit DeleteAction(std::shared_ptr<Model::Dom::Object> object);
    ~DeleteAction() override;

    // Only classes with a deletion of their own: no base class stands in.
    static bool isSupported(std::shared_ptr<Model::Dom::Object> object);
};

} // namespace Actions

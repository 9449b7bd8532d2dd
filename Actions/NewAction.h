#pragma once

#include "Actions/Action.h"
#include "ActionsExport.h"

#include <memory>
#include <vector>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace Actions {

// Adds an object, or several objects as one undo entry "add objects". A null object or an empty list is fatal.
class ACTIONS_EXPORT NewAction : public Action
{
public:
    explicit NewAction(std::shared_ptr<Model::Dom::Object> object);
    explicit NewAction(const std::vector<std::shared_ptr<Model::Dom::Object>>& objects);
    ~NewAction() override;

    // A creation is registered for the object's class (or for every object) and the document does not hold it yet.
    static bool isSupported(std::shared_ptr<Model::Dom::Object> object);
};

} // namespace Actions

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

// Shows or hides an object, or a range of objects as one undo entry "show objects" / "hide objects". Objects that
// already have the requested visibility (and null objects in a range) are left out; when nothing is left, the
// action holds no command and perform returns false. A null single object is fatal.
class ACTIONS_EXPORT SetVisibilityAction : public Action
{
public:
    SetVisibilityAction(std::shared_ptr<Model::Dom::Object> object, bool visible);
    // A range of std::shared_ptr<Model::Dom::Object>.
    template <class Iterator>
    SetVisibilityAction(Iterator begin, Iterator end, bool visible)
        : SetVisibilityAction(std::vector<std::shared_ptr<Model::Dom::Object>>(begin, end), visible, Range())
    {
    }
    ~SetVisibilityAction() override;

    static bool isSupported(std::shared_ptr<Model::Dom::Object> object);

private:
    struct Range
    {
    };
    SetVisibilityAction(const std::vector<std::shared_ptr<Model::Dom::Object>>& objects, bool visible, Range);
};

} // namespace Actions

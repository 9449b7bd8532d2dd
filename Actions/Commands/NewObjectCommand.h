#pragma once

#include "Actions/Commands/NewCommand.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class Object;
}
} // namespace Model

namespace Actions {
namespace Commands {

// Adds a document object; text "add "<name>"".
class ACTIONS_EXPORT NewObjectCommand : public NewCommand
{
public:
    NewObjectCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent);
    ~NewObjectCommand() override;
};

} // namespace Commands
} // namespace Actions

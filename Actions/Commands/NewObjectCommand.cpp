/*
 * Only the text differs from the base command; the object must not be null, because its name is
 * read at construction.
 */
#include "Actions/Commands/NewObjectCommand.h"

#include "Model/Dom/Object.h"

namespace Actions {
namespace Commands {

NewObjectCommand::NewObjectCommand(std::shared_ptr<Model::Dom::Object> object, Command* parent)
    : NewCommand(object, parent)
{
    setText(QObject::tr("add \"%1\"").arg(object->getName()));
}

NewObjectCommand::~NewObjectCommand() = default;

} // namespace Commands
} // namespace Actions

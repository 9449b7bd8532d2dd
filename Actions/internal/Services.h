#pragma once

#include "Actions/CommandFactory.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Selection/SelectionService.h"

namespace Actions {
namespace Internal {

// The services the commands rely on, looked up in the objects pool each time: they exist while a document is open,
// which is when commands run; a missing one is fatal inside the pool.
inline Model::Document& document()
{
    return *Core::ObjectsPool::getInstance().find<Model::Document>(true);
}

inline Model::Selection::SelectionService& selectionService()
{
    return *Core::ObjectsPool::getInstance().find<Model::Selection::SelectionService>(true);
}

inline CommandFactory& commandFactory()
{
    return *Core::ObjectsPool::getInstance().find<CommandFactory>(true);
}

} // namespace Internal
} // namespace Actions

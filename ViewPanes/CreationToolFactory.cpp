/*
 * Maps tool identifiers to factory functions and builds view tools from them. A tool has to be
 * registered before createTool() is asked for it, since the lookup only sees what registerTool()
 * has stored.
 */
#include "ViewPanes/CreationToolFactory.h"

#include "Logger/Log.h"
#include "ViewPanes/ViewController.h"

#include <utility>

namespace ViewPanes {

CreationToolFactory::CreationToolFactory() = default;

CreationToolFactory::~CreationToolFactory() = default;

bool CreationToolFactory::registerTool(const char* identifier, FactoryFunction function)
{
    // The first registration wins: a duplicate is refused and the stored function stays as it was.
    if (m_functions.count(identifier) != 0) {
        LOGGER_WARN("CreationToolFactory", "trying to register factory function for already existing identifier!");
        return false;
    }
    m_functions.emplace(identifier, std::move(function));
    LOGGER_DEBUG("CreationToolFactory", "registered factory function for identifier: " << identifier);
    return true;
}

// A null identifier is treated as fatal, while an unknown one gives a null pointer, so callers
// must check the result.
std::unique_ptr<ViewTool> CreationToolFactory::createTool(const char* identifier, ViewController& controller)
{
    if (!identifier)
        LOGGER_FATAL_ABORT("CreationToolFactory", "cannot create object tool for null identifier!");
    const auto found = m_functions.find(identifier);
    if (found == m_functions.end()) {
        LOGGER_DEBUG("CreationToolFactory", "no factory function registered for identifier: " << identifier);
        return nullptr;
    }
    LOGGER_DEBUG("CreationToolFactory", "creating creation tool for identifier: " << identifier);
    return found->second(controller);
}

} // namespace ViewPanes

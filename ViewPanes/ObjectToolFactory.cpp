/*
 * Keeps one table of factory functions per tool mode and runs the one that matches an object's
 * class. Registration fills a table, and createTool reads the class name from the object's meta
 * object and looks it up in the table of the requested mode. The same class may therefore have one
 * tool for Hover and another for Selection.
 */
#include "ViewPanes/ObjectToolFactory.h"

#include "Logger/Log.h"
#include "Model/Dom/Object.h"
#include "ViewPanes/ViewController.h"

#include <utility>

namespace ViewPanes {

ObjectToolFactory::ObjectToolFactory() = default;

ObjectToolFactory::~ObjectToolFactory() = default;

bool ObjectToolFactory::registerFactoryFunction(ToolMode mode, const char* class_name, FactoryFunction function)
{
    Functions& functions = functionsOf(mode);
    if (functions.count(class_name) != 0) {
        LOGGER_WARN("ObjectToolFactory", "trying to register factory function for already existing class name!");
        return false;
    }
    // The map stores the pointer, not a copy of the text, so the name must outlive the
    // registration, as a staticMetaObject name does.
    functions.emplace(class_name, std::move(function));
    LOGGER_DEBUG("ObjectToolFactory", "registered factory function for class name " << class_name);
    return true;
}

void ObjectToolFactory::unregisterFactoryFunction(ToolMode mode, const char* class_name)
{
    if (functionsOf(mode).erase(class_name) == 0) {
        LOGGER_WARN("ObjectToolFactory", "trying to unregister factory function for unknown class name!");
        return;
    }
    LOGGER_DEBUG("ObjectToolFactory", "unregistered factory function for class name " << class_name);
}

std::unique_ptr<ObjectTool> ObjectToolFactory::createTool(std::shared_ptr<Model::Dom::Object> object,
                                                          ViewController& controller, ToolMode mode)
{
    if (!object)
        LOGGER_FATAL_ABORT("ObjectToolFactory", "cannot create object tool for null object!");
    const char* className = object->metaObject()->className();
    const Functions& functions = functionsOf(mode);
    const auto found = functions.find(className);
    // A class without a tool is an ordinary case, logged at debug level only; callers must expect
    // null.
    if (found == functions.end()) {
        LOGGER_DEBUG("ObjectToolFactory", "no factory function registered for class name " << className);
        return nullptr;
    }
    LOGGER_DEBUG("ObjectToolFactory", "creating object tool for class name " << className);
    return found->second(object, controller);
}

} // namespace ViewPanes

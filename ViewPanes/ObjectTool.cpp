/*
 * Refuses a null object at construction and turns the weak pointer into a shared one at each
 * request, so a caller shares ownership only while using it.
 */
#include "ViewPanes/ObjectTool.h"

#include "Core/Memory.h"
#include "Logger/Log.h"
#include "Model/Dom/Object.h"

namespace ViewPanes {

ObjectTool::ObjectTool(std::shared_ptr<Model::Dom::Object> object, ViewController& controller)
    : ViewTool(controller), m_object(object)
{
    if (!object)
        LOGGER_FATAL_ABORT("ObjectTool", "target object cannot be null!");
}

ObjectTool::~ObjectTool() = default;

std::shared_ptr<Model::Dom::Object> ObjectTool::getObject() const
{
    return Core::getShared(m_object);
}

} // namespace ViewPanes

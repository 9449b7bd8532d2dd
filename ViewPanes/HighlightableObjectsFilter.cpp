/*
 * Holds a set of class-name pointers; the object overloads reduce an object to its meta object's
 * class name and pass it to the pointer overloads.
 */
#include "ViewPanes/HighlightableObjectsFilter.h"

#include <Model/Dom/Object.h>

namespace ViewPanes {

HighlightableObjectsFilter::HighlightableObjectsFilter() = default;
HighlightableObjectsFilter::~HighlightableObjectsFilter() = default;

bool HighlightableObjectsFilter::setHighlightable(std::shared_ptr<Model::Dom::Object> object, bool highlightable)
{
    if (!object)
        return false;
    return setHighlightable(object->metaObject()->className(), highlightable);
}

bool HighlightableObjectsFilter::setHighlightable(const char* class_name, bool highlightable)
{
    if (!class_name)
        return false;
    // Both branches are harmless when repeated: inserting a present pointer or erasing an absent
    // one leaves the set as it was, and the result is still true.
    if (highlightable)
        m_classNames.insert(class_name);
    else
        m_classNames.erase(class_name);
    return true;
}

bool HighlightableObjectsFilter::isHighlightable(std::shared_ptr<Model::Dom::Object> object) const
{
    return object && isHighlightable(object->metaObject()->className());
}

bool HighlightableObjectsFilter::isHighlightable(const char* class_name) const
{
    return class_name && m_classNames.count(class_name) > 0;
}

} // namespace ViewPanes

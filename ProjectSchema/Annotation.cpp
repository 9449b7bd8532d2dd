/*
 * Supplies the internal name of Annotation from a single shared string.
 */
#include "ProjectSchema/Annotation.h"

namespace vantorel {

const std::string& Annotation::GetInternalName()
{
    static const std::string name("Annotation");
    return name;
}

} // namespace vantorel

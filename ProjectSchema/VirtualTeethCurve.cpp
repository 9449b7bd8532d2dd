/*
 * Supplies the curve's type name as one shared string.
 */
#include "ProjectSchema/VirtualTeethCurve.h"

namespace vantorel {

const std::string& VirtualTeethCurve::GetInternalName()
{
    static const std::string name("VirtualTeethCurve");
    return name;
}

} // namespace vantorel

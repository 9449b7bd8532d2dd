/*
 * Builds the slot names from the entry list, whose order must match vek::GLSlot because the slot
 * value is the index.
 */
#include "testsupport/gl/GLSlotThunk.h"

namespace TestGL {

char const* GetGLSlotName(vek::GLSlot i_slot)
{
    static char const* const names[] = {
#define VEK_GL_ENTRY(member, type) #member,
#define VEK_GL_ES_ENTRY(member, entry, type) #member,
#include <vek/gfx/GetGLFunctionAddresses.h>
    };
    auto const index = static_cast<int>(i_slot);
    return index >= 0 && index < static_cast<int>(vek::GLSlot::Count) ? names[index] : "";
}

} // namespace TestGL

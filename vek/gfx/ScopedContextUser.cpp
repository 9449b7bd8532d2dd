#include "vek/gfx/ScopedContextUser.h"

#include "vek/gfx/DeviceContext.h"

namespace vek {

ScopedContextUser::ScopedContextUser(DeviceContext& io_context) : m_context(io_context)
{
    m_context.AddUser();
}

ScopedContextUser::~ScopedContextUser()
{
    try {
        m_context.RemoveUser();
    } catch (...) {
        // Destroyed on the thread that made it, where RemoveUser succeeds.
    }
}

} // namespace vek

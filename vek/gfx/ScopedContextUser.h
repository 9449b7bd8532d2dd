#pragma once

#include "VekGfxExport.h"

namespace vek {

class DeviceContext;

// Holds a user of the context for its scope.
class VEKGFX_EXPORT ScopedContextUser
{
public:
    explicit ScopedContextUser(DeviceContext& io_context);
    ~ScopedContextUser();

    ScopedContextUser(ScopedContextUser const&) = delete;
    ScopedContextUser& operator=(ScopedContextUser const&) = delete;

private:
    DeviceContext& m_context;
};

} // namespace vek

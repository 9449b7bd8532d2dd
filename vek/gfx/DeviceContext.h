#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GLVersion.h"

#include <VekUtility/Optional.h>

#include <mutex>
#include <thread>

namespace vek {

// One platform GL context with its version and function table, used by one thread at a time. Users on that
// thread are counted: the first binds the platform context and makes it the thread's current context, the last
// releases it. The table is loaded by the first user ever and kept for the life of the context.
// Threads: AddUser and RemoveUser from any thread (a second thread is refused while the first has users);
// everything that calls GL only on the thread that holds users.
class VEKGFX_EXPORT DeviceContext
{
public:
    virtual ~DeviceContext() = 0;

    DeviceContext(DeviceContext const&) = delete;
    DeviceContext& operator=(DeviceContext const&) = delete;

    void AddUser();
    void RemoveUser();

    bool IsCurrent() const;
    GLVersion const& GetVersion() const { return m_version; }
    // Valid once a first user has loaded it.
    GLFunctions const& GetGLFunctions() const { return *m_functions; }

    // The calling thread's current context, or null.
    static DeviceContext* GetCurrent();

protected:
    explicit DeviceContext(GLVersion const& i_version);

    // The steps of the first AddUser and the last RemoveUser, without the lock and the user count.
    void Bind_();
    void Release_();

private:
    // Called with the platform context bound, at most once per object; all desktop entries set.
    virtual GLFunctions CreateGLFunctions_() const = 0;
    virtual void BindContext_() = 0;
    virtual void ReleaseContext_() = 0;

    GLVersion m_version;
    mutable std::mutex m_mutex;
    std::thread::id m_owner;
    long long m_users = 0;
    optional<GLFunctions> m_functions;
};

// The table and the version of the context current on the calling thread; both throw std::logic_error when
// there is none.
VEKGFX_EXPORT GLFunctions const& GetCurrentGLFunctions();
VEKGFX_EXPORT GLVersion const& GetCurrentGLVersion();

} // namespace vek

/*
 * Lends a platform GL context to one thread at a time by counting its users. The first AddUser
 * binds the context, loads the function table if there is none yet and records the context in a
 * thread-local pointer; the last RemoveUser undoes the binding and clears the pointer. The free
 * functions at the end reach the table and version through that pointer.
 */
#include "vek/gfx/DeviceContext.h"

#include <VekUtility/ThreadLocalPointer.h>

#include <stdexcept>

namespace vek {

namespace {

// One pointer per thread, shared by all contexts: a thread has at most one current context.
ThreadLocalPointer<DeviceContext> g_currentContext;

DeviceContext& CheckedCurrent()
{
    DeviceContext* context = g_currentContext.Get();
    if (!context)
        throw std::logic_error("DeviceContext is not set for current thread");
    return *context;
}

} // namespace

DeviceContext::DeviceContext(GLVersion const& i_version) : m_version(i_version) {}

// Pure virtual, yet it needs a body because destructors of derived classes call it.
DeviceContext::~DeviceContext() = default;

void DeviceContext::AddUser()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const self = std::this_thread::get_id();
    if (m_users > 0) {
        if (m_owner != self)
            throw std::runtime_error("DeviceContext already in use on a different thread");
        ++m_users;
        return;
    }
    // Runs under the mutex, so the platform overrides must not call AddUser, RemoveUser or
    // IsCurrent. Owner and count are set afterwards: if binding throws, the context still has no
    // users.
    Bind_();
    m_owner = self;
    m_users = 1;
}

void DeviceContext::RemoveUser()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_users == 0)
        throw std::domain_error("DeviceContext has no users: can't remove one");
    if (m_owner != std::this_thread::get_id())
        throw std::runtime_error("DeviceContext in use on a different thread");
    // The count drops only after the release, so a release that throws leaves the user counted.
    if (m_users == 1) {
        Release_();
        m_owner = std::thread::id();
    }
    --m_users;
}

bool DeviceContext::IsCurrent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_users > 0 && m_owner == std::this_thread::get_id();
}

DeviceContext* DeviceContext::GetCurrent()
{
    return g_currentContext.Get();
}

void DeviceContext::Bind_()
{
    BindContext_();
    if (!m_functions) {
        try {
            m_functions = CreateGLFunctions_();
        } catch (...) {
            // Without this the platform context would stay bound although AddUser failed and
            // counted no user.
            ReleaseContext_();
            throw;
        }
    }
    g_currentContext.Set(this);
}

void DeviceContext::Release_()
{
    ReleaseContext_();
    g_currentContext.Set(nullptr);
}

GLFunctions const& GetCurrentGLFunctions()
{
    return CheckedCurrent().GetGLFunctions();
}

GLVersion const& GetCurrentGLVersion()
{
    return CheckedCurrent().GetVersion();
}

} // namespace vek

/*
 * Ties a lock to the lifetime of a shared handle: Create takes it, and the destructor gives it
 * back.
 */
#include "vek/gfx/LockedTexture.h"

#include <stdexcept>
#include <utility>

namespace vek {

std::shared_ptr<LockedTexture> LockedTexture::Create(std::shared_ptr<ITexture2D> ip_texture,
                                                     std::function<void()> i_lock, std::function<void()> i_unlock)
{
    if (!ip_texture)
        throw std::invalid_argument("ip_texture cannot be null");
    if (!i_lock)
        throw std::invalid_argument("i_lock must be a callable function");
    if (!i_unlock)
        throw std::invalid_argument("i_unlock must be a callable function");
    // If the lock throws, no handle exists yet and the unlock is not run.
    i_lock();
    return std::shared_ptr<LockedTexture>(new LockedTexture(std::move(ip_texture), std::move(i_unlock)));
}

LockedTexture::LockedTexture(std::shared_ptr<ITexture2D> ip_texture, std::function<void()> i_unlock)
    : mp_texture(std::move(ip_texture)), m_unlock(std::move(i_unlock))
{
}

LockedTexture::~LockedTexture()
{
    // Members are destroyed after this body, so the handle still holds its texture while the
    // unlock runs.
    m_unlock();
}

} // namespace vek

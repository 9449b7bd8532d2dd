#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/ITexture.h"

#include <functional>
#include <memory>

namespace vek {

// A 2D texture handed out with a lock held for the handle's lifetime. The unlock runs on whichever thread drops
// the last reference; textures of the swap chain are therefore released on the swap chain's thread.
class VEKGFX_EXPORT LockedTexture : public ITexture2D
{
public:
    // Checks the texture, then the lock, then the unlock (std::invalid_argument), and only then runs the lock
    // once.
    static std::shared_ptr<LockedTexture> Create(std::shared_ptr<ITexture2D> ip_texture, std::function<void()> i_lock,
                                                 std::function<void()> i_unlock);
    // Runs the unlock once; a throwing unlock ends the process.
    ~LockedTexture() override;
    LockedTexture(LockedTexture const&) = delete;
    LockedTexture& operator=(LockedTexture const&) = delete;

    std::shared_ptr<Device> GetDevice() const override { return mp_texture->GetDevice(); }
    KnownPixelFormat GetFormat() const override { return mp_texture->GetFormat(); }
    TextureType GetTextureType() const override { return mp_texture->GetTextureType(); }
    GLTexture& GetInternalTexture() const override { return mp_texture->GetInternalTexture(); }
    SizePixels GetWorkingSize() const override { return mp_texture->GetWorkingSize(); }
    SizePixels GetAllocationSize() const override { return mp_texture->GetAllocationSize(); }
    std::uint32_t GetName() const override { return mp_texture->GetName(); }

private:
    LockedTexture(std::shared_ptr<ITexture2D> ip_texture, std::function<void()> i_unlock);

    std::shared_ptr<ITexture2D> mp_texture;
    std::function<void()> m_unlock;
};

} // namespace vek

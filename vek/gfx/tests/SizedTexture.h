/*
 * Gives a test a texture whose reported sizes differ from those of its GL storage, without
 * allocating one that large. Both sizes are returned just as the constructor got them, while the
 * device, the name and the GL texture are the storage's own.
 */
#pragma once

#include "vek/gfx/ITexture.h"
#include "vek/gfx/Texture2D.h"

#include <cstdint>
#include <memory>

namespace VekGfxTests {

// A texture of any sizes over the GL texture of a real one.
class SizedTexture : public vek::ITexture2D
{
public:
    SizedTexture(std::shared_ptr<vek::Texture2D> ip_storage, vek::SizePixels const& i_working,
                 vek::SizePixels const& i_allocation)
        : mp_storage(std::move(ip_storage)), m_working(i_working), m_allocation(i_allocation)
    {
    }

    std::shared_ptr<vek::Device> GetDevice() const override { return mp_storage->GetDevice(); }
    vek::KnownPixelFormat GetFormat() const override { return vek::KnownPixelFormat::RGBA8; }
    vek::TextureType GetTextureType() const override { return vek::TextureType::Texture2D; }
    // The storage's texture itself, not a copy, so changes made through it reach the storage.
    // ip_storage must not be null.
    vek::GLTexture& GetInternalTexture() const override { return mp_storage->GetInternalTexture(); }
    vek::SizePixels GetWorkingSize() const override { return m_working; }
    vek::SizePixels GetAllocationSize() const override { return m_allocation; }
    std::uint32_t GetName() const override { return mp_storage->GetName(); }

private:
    std::shared_ptr<vek::Texture2D> mp_storage;
    vek::SizePixels m_working;
    vek::SizePixels m_allocation;
};

} // namespace VekGfxTests

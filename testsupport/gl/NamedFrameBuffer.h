#pragma once

#include <vek/gfx/IFrameBuffer.h>

namespace TestGL {

// A frame buffer that only names a GL frame-buffer object (or 0) with a working size and, optionally, the
// format of a depth buffer, for tests that push targets on a Device without the engine's frame buffers.
class NamedFrameBuffer : public vek::IFrameBuffer
{
public:
    NamedFrameBuffer(unsigned i_name, vek::SizePixels i_size,
                     vek::KnownPixelFormat i_depth = vek::KnownPixelFormat::None)
        : m_name(i_name), m_size(i_size), m_depth(i_depth)
    {
    }

    std::shared_ptr<vek::Device> GetDevice() const override { return nullptr; }
    vek::SizePixels GetWorkingSize() const override { return m_size; }
    vek::SizePixels GetAllocationSize() const override { return m_size; }
    unsigned long GetNumberOfSamples() const override { return 0; }
    vek::KnownPixelFormat GetColorBufferFormat() const override { return vek::KnownPixelFormat::RGBA8; }
    vek::KnownPixelFormat GetDepthBufferFormat() const override { return m_depth; }
    vek::KnownPixelFormat GetStencilBufferFormat() const override { return vek::KnownPixelFormat::None; }
    bool HasColorBuffer() const override { return true; }
    bool HasDepthBuffer() const override { return m_depth != vek::KnownPixelFormat::None; }
    unsigned GetName() const override { return m_name; }
    void DiscardContents(bool, bool, bool) override {}
    bool SecondaryBuffersFitColorBuffer() const override { return true; }

private:
    unsigned m_name;
    vek::SizePixels m_size;
    vek::KnownPixelFormat m_depth;
};

} // namespace TestGL

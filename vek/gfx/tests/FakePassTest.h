#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/GLVersion.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"

#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace VekGfxTests {

// The frame buffer a pass draws onto: a name, a size and a depth format, no GL object.
class TargetFrameBuffer : public vek::IFrameBuffer
{
public:
    TargetFrameBuffer(unsigned i_name, vek::SizePixels i_size, vek::KnownPixelFormat i_depth)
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

// A geometry buffer that calls a function each time a program draws it, which may throw.
class WatchedGeometryBuffer : public StubGeometryBuffer
{
public:
    explicit WatchedGeometryBuffer(std::function<void()> i_onDraw) : m_onDraw(std::move(i_onDraw)) {}

protected:
    void Send(vek::Flags<vek::VertexAttribute>) const override { m_onDraw(); }

private:
    std::function<void()> m_onDraw;
};

// A device over a FakeGL reporting desktop 3.2, with or without the known driver bugs, current for the test,
// and a render context on it.
class FakePassTest : public ::testing::Test
{
protected:
    explicit FakePassTest(bool i_withDriverBugs = true)
        : mp_device(
              i_withDriverBugs
                  ? vek::Device::Create(std::make_unique<TestGL::FakeDeviceContext>(m_gl, vek::GLVersion(3, 2, false)))
                  : vek::Device::Create(std::make_unique<TestGL::FakeDeviceContext>(m_gl, vek::GLVersion(3, 2, false)),
                                        std::set<vek::KnownDriverBug>())),
          m_user(mp_device->GetContext()),
          mp_context(vek::RenderContext::Create(mp_device, vek::ResourceLibrary::Create(mp_device)))
    {
        m_gl.ClearCalls();
    }

    // Pushed on the device for the test's span.
    std::shared_ptr<TargetFrameBuffer> PushTarget(vek::SizePixels i_size, vek::KnownPixelFormat i_depth)
    {
        auto p_target = std::make_shared<TargetFrameBuffer>(77, i_size, i_depth);
        mp_device->FrameBuffers.Push(p_target);
        ++m_pushedTargets;
        return p_target;
    }

    ~FakePassTest() override
    {
        for (; m_pushedTargets > 0; --m_pushedTargets)
            mp_device->FrameBuffers.Pop();
    }

    TestGL::FakeGL m_gl;
    std::shared_ptr<vek::Device> mp_device;
    vek::ScopedContextUser m_user;
    std::shared_ptr<vek::RenderContext> mp_context;
    int m_pushedTargets = 0;
};

} // namespace VekGfxTests

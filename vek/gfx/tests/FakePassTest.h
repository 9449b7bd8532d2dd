#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/GLVersion.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"

#include "MessageOf.h"
#include "PassStateSnapshot.h"
#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"
#include "testsupport/gl/NamedFrameBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace VekGfxTests {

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
    std::shared_ptr<TestGL::NamedFrameBuffer> PushTarget(vek::SizePixels i_size, vek::KnownPixelFormat i_depth)
    {
        auto p_target = std::make_shared<TestGL::NamedFrameBuffer>(77, i_size, i_depth);
        mp_device->FrameBuffers.Push(p_target);
        ++m_pushedTargets;
        return p_target;
    }

    // The pass must fail with the message, leave every tracker and stack as it found them, and keep nothing
    // queued: running it again makes no GL call.
    template <class Pass> void ExpectFailureLeavesNothingBehind(char const* ip_message, Pass&& i_pass)
    {
        std::string const before = DescribeTrackers(*mp_device);
        EXPECT_EQ(ip_message, MessageOf<std::runtime_error>(i_pass));
        EXPECT_EQ(before, DescribeTrackers(*mp_device));
        m_gl.ClearCalls();
        i_pass();
        EXPECT_TRUE(m_gl.GetCalls().empty());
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

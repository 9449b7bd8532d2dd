#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/GLVersion.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/view3d/RenderTarget.h"

#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace View3DTests {

// A frame buffer of a device with a working size that draws nowhere; unusable without a colour buffer.
class TestFrameBuffer : public vek::IFrameBuffer
{
public:
    // i_hasColor affects HasColorBuffer alone; the reported colour format stays RGBA8 either way.
    TestFrameBuffer(std::shared_ptr<vek::Device> ip_device, vek::SizePixels i_size, bool i_hasColor = true)
        : mp_device(std::move(ip_device)), m_size(i_size), m_hasColor(i_hasColor)
    {
    }

    std::shared_ptr<vek::Device> GetDevice() const override { return mp_device; }
    vek::SizePixels GetWorkingSize() const override { return m_size; }
    vek::SizePixels GetAllocationSize() const override { return m_size; }
    unsigned long GetNumberOfSamples() const override { return 0; }
    vek::KnownPixelFormat GetColorBufferFormat() const override { return vek::KnownPixelFormat::RGBA8; }
    vek::KnownPixelFormat GetDepthBufferFormat() const override { return vek::KnownPixelFormat::None; }
    vek::KnownPixelFormat GetStencilBufferFormat() const override { return vek::KnownPixelFormat::None; }
    bool HasColorBuffer() const override { return m_hasColor; }
    unsigned GetName() const override { return 0; }
    void DiscardContents(bool, bool, bool) override {}
    bool SecondaryBuffersFitColorBuffer() const override { return true; }

private:
    std::shared_ptr<vek::Device> mp_device;
    vek::SizePixels m_size;
    bool m_hasColor;
};

// A target that hands out a given frame buffer (or none) and counts what the drawing cycle asks of it.
class RecordingTarget : public vek::view3d::RenderTarget
{
public:
    RecordingTarget(std::shared_ptr<vek::RenderContext> ip_context, std::shared_ptr<vek::IFrameBuffer> ip_buffer)
        : RenderTarget(std::move(ip_context)), mp_buffer(std::move(ip_buffer))
    {
    }

    int fetches = 0;
    int presents = 0;
    // Set by a test to make the next presents throw; it stays in force until the test clears it.
    bool failPresent = false;

protected:
    std::shared_ptr<vek::IFrameBuffer> GetNextFrameBuffer() override
    {
        // Counts the request even when the buffer handed out is null.
        ++fetches;
        return mp_buffer;
    }
    void PresentFrameBuffer(std::shared_ptr<vek::IFrameBuffer> ip_buffer) override
    {
        // A non-fatal check that the base class passes on the very buffer it fetched.
        EXPECT_EQ(mp_buffer, ip_buffer);
        // Throws before the count goes up, so presents holds completed presents only.
        if (failPresent)
            throw std::runtime_error("present failed");
        ++presents;
    }

private:
    std::shared_ptr<vek::IFrameBuffer> mp_buffer;
};

// A device over a FakeGL whose context is current only while something uses it, so tests can count binds.
class FakeDeviceTest : public ::testing::Test
{
protected:
    FakeDeviceTest()
    {
        auto p_context = std::make_unique<TestGL::FakeDeviceContext>(m_gl, vek::GLVersion(3, 2, false));
        // The counts must be fetched before the move below, since p_context is null afterwards.
        // Sharing them lets tests read the numbers while the device owns the context.
        mp_counts = p_context->GetCounts();
        mp_device = vek::Device::Create(std::move(p_context));
        mp_context = vek::RenderContext::Create(mp_device, vek::ResourceLibrary::Create(mp_device));
    }

    std::shared_ptr<TestFrameBuffer> Buffer(unsigned long i_width, unsigned long i_height)
    {
        return std::make_shared<TestFrameBuffer>(mp_device, vek::SizePixels(i_width, i_height));
    }

    // Declared first and therefore destroyed last, after the device and render context that were
    // built on it.
    TestGL::FakeGL m_gl;
    std::shared_ptr<TestGL::FakeDeviceContext::Counts> mp_counts;
    std::shared_ptr<vek::Device> mp_device;
    std::shared_ptr<vek::RenderContext> mp_context;
};

} // namespace View3DTests

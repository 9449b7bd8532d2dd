#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/GLVersion.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/ScopedContextUser.h"

#include "StubGeometryBuffer.h"
#include "testsupport/gl/FakeGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VekGfxTests {

// Records the attribute sets it was sent with.
class CountedGeometryBuffer : public StubGeometryBuffer
{
public:
    mutable std::vector<vek::Flags<vek::VertexAttribute>> sent;

protected:
    void Send(vek::Flags<vek::VertexAttribute> i_attributes) const override { sent.push_back(i_attributes); }
};

// A counted geometry buffer of a device of the test's choosing, for programs that take the device from the
// geometry.
class DeviceGeometry : public CountedGeometryBuffer
{
public:
    explicit DeviceGeometry(std::shared_ptr<vek::Device> ip_device) : mp_device(std::move(ip_device)) {}
    std::shared_ptr<vek::Device> GetDevice() const override { return mp_device; }

private:
    std::shared_ptr<vek::Device> mp_device;
};

// A device over a FakeGL reporting desktop 3.2, current for the test, with a program cache; the calls of the
// set-up are forgotten.
class FakeProgramTest : public ::testing::Test
{
protected:
    FakeProgramTest()
        : mp_device(
              vek::Device::Create(std::make_unique<TestGL::FakeDeviceContext>(m_gl, vek::GLVersion(3, 2, false)))),
          m_user(mp_device->GetContext()), m_cache(mp_device), mp_geometry(std::make_shared<CountedGeometryBuffer>())
    {
        m_gl.ClearCalls();
    }

    // The number of calls of a uniform-loading function at one location so far.
    std::size_t LoadsAt(std::string const& i_function, int i_location) const
    {
        return LoadsOf(i_function, i_location).size();
    }

    // The calls of a uniform-loading function at one location so far, with their values.
    std::vector<std::string> LoadsOf(std::string const& i_function, int i_location) const
    {
        std::string const start = i_function + "(" + std::to_string(i_location) + ",";
        std::vector<std::string> loads;
        for (std::string const& call : m_gl.GetCallsOf(i_function))
            if (call.rfind(start, 0) == 0)
                loads.push_back(call);
        return loads;
    }

    TestGL::FakeGL m_gl;
    std::shared_ptr<vek::Device> mp_device;
    vek::ScopedContextUser m_user;
    vek::ProgramCache m_cache;
    std::shared_ptr<CountedGeometryBuffer> mp_geometry;
};

} // namespace VekGfxTests

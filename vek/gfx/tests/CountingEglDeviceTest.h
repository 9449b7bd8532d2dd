#pragma once

#include "OffscreenRenderTest.h"

#include "testsupport/gl/EglTestContext.h"
#include "testsupport/gl/GLCallCounter.h"

#include <memory>

namespace VekGfxTests {

// An offscreen render test whose device counts its GL calls.
class CountingEglDeviceTest : public OffscreenRenderTest
{
protected:
    void SetUp() override
    {
        mp_device = vek::Device::Create(std::make_unique<TestGL::EglTestContext>(&m_counter));
        mp_user = std::make_unique<vek::ScopedContextUser>(mp_device->GetContext());
        mp_state = mp_device->GetContextState();
    }

    TestGL::GLCallCounter m_counter;
};

} // namespace VekGfxTests

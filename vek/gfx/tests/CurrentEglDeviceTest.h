#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/ScopedContextUser.h"

#include "testsupport/gl/EglTestContext.h"

#include <memory>

namespace VekGfxTests {

// A Device on an EGL context that is current on the test's thread for the test's span.
class CurrentEglDeviceTest : public TestGL::EglDeviceTest
{
protected:
    void SetUp() override
    {
        EglDeviceTest::SetUp();
        mp_user = std::make_unique<vek::ScopedContextUser>(mp_device->GetContext());
        mp_state = mp_device->GetContextState();
    }
    void TearDown() override
    {
        mp_user.reset();
        EglDeviceTest::TearDown();
    }

    std::unique_ptr<vek::ScopedContextUser> mp_user;
    std::shared_ptr<vek::ContextState> mp_state;
};

} // namespace VekGfxTests

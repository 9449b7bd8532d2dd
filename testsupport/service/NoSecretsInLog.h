#pragma once

#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// A suite-wide environment: over the whole run, no password, client secret or token of the loopback service's
// accounts, no token any service issued and none of the extra texts may reach the log. Tests may hold captures
// of their own inside it.
class NoSecretsInLog : public testing::Environment
{
public:
    explicit NoSecretsInLog(std::vector<std::string> extraSecrets = {});

    void SetUp() override;
    void TearDown() override;

private:
    std::vector<std::string> m_extraSecrets;
    std::unique_ptr<LogCapture4cplus> m_capture;
};

} // namespace TestSupport

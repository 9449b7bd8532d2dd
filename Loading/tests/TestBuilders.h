#pragma once

#include "Loading/Builders/Builder.h"
#include "Loading/Context.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace LoadingTest {

// A context with a registry and nothing else.
std::shared_ptr<Loading::Context> makeContext();

// A builder with a fixed work size whose build runs a given function (true by default) and counts its runs.
class FakeBuilder : public Loading::Builders::Builder
{
public:
    static std::shared_ptr<FakeBuilder> create(std::shared_ptr<Loading::Context> context, int workSize = 0,
                                               const std::string& id = std::string());

    FakeBuilder(std::shared_ptr<Loading::Context> context, int workSize);

    int calculateWorkSize() const override { return m_workSize; }
    bool build() override;

    std::function<bool()> onBuild;
    std::atomic<int> builds{0};

private:
    int m_workSize;
};

// A second builder type, for typed requests that meet a builder of another type.
class OtherBuilder : public FakeBuilder
{
public:
    using FakeBuilder::FakeBuilder;
    static std::shared_ptr<OtherBuilder> create(std::shared_ptr<Loading::Context> context,
                                                const std::string& id = std::string());
};

} // namespace LoadingTest

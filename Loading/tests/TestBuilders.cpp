/*
 * Sets up fixtures for loading tests: a context, and builders that are constructed, then
 * initialized, then registered if they were given an id.
 */
#include "TestBuilders.h"

#include "Loading/Builders/Registry.h"

namespace LoadingTest {

std::shared_ptr<Loading::Context> makeContext()
{
    auto context = std::make_shared<Loading::Context>();
    context->registry = std::make_shared<Loading::Builders::Registry>();
    return context;
}

std::shared_ptr<FakeBuilder> FakeBuilder::create(std::shared_ptr<Loading::Context> context, int workSize,
                                                 const std::string& id)
{
    auto builder = std::make_shared<FakeBuilder>(context, workSize);
    builder->initialize();
    // An empty id keeps the builder out of the registry; with any other id the context must
    // already hold a registry, as one from makeContext does.
    if (!id.empty())
        context->registry->resolveId(id, builder);
    return builder;
}

FakeBuilder::FakeBuilder(std::shared_ptr<Loading::Context> context, int workSize)
    : Builder(std::move(context)), m_workSize(workSize)
{
}

bool FakeBuilder::build()
{
    ++builds;
    // The run is counted before onBuild is called, so during the first run onBuild already reads 1
    // in builds.
    return onBuild ? onBuild() : true;
}

std::shared_ptr<OtherBuilder> OtherBuilder::create(std::shared_ptr<Loading::Context> context, const std::string& id)
{
    auto builder = std::make_shared<OtherBuilder>(context, 0);
    builder->initialize();
    if (!id.empty())
        context->registry->resolveId(id, builder);
    return builder;
}

} // namespace LoadingTest

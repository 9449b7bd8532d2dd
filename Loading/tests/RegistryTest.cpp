/*
 * Drives the builder registry through its cycle: builders are created in a context, declare
 * dependencies by id or by pointer, are validated, handed out when ready, and resolved so that
 * those waiting on them can start. Dependencies and exclusions are set up before validation, and
 * validation runs before hand-out, except in a fatal case that skips it to trigger the abort. The
 * fixture tests share small helpers for this, while two parameterised suites cover unmet
 * dependencies and broken preconditions. The last test runs the same cycle on a thread pool over a
 * random dependency graph and checks order and counts.
 */
#include "TestBuilders.h"

#include "Loading/Builders/Registry.h"
#include "Utilities/ThreadSanitizer.h"

#include "Utilities/RunnableFunction.h"
#include "testsupport/LogCapture4cplus.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using Loading::Builders::Builder;
using Loading::Builders::Registry;
using LoadingTest::FakeBuilder;
using LoadingTest::OtherBuilder;

namespace {

class RegistryTest : public testing::Test
{
protected:
    // Builders hold the context that holds the registry: clearing breaks the cycle.
    void TearDown() override { registry().clear(); }

    Registry& registry() { return *context->registry; }

    // Returns the builders in the order the registry passes them out, so tests can compare the
    // sequence. It neither builds nor resolves them: whatever waits on a returned builder keeps
    // waiting until the test calls resolve().
    std::vector<std::shared_ptr<Builder>> handOut()
    {
        std::vector<std::shared_ptr<Builder>> handedOut;
        registry().processPendingBuilders(
            [&handedOut](std::shared_ptr<Builder> builder) { handedOut.push_back(std::move(builder)); });
        return handedOut;
    }

    // GoogleTest creates a new fixture object for each test, so this is set up anew every time.
    // Creating a builder with it is enough to make that builder pending; no test registers one by
    // hand.
    std::shared_ptr<Loading::Context> context = LoadingTest::makeContext();
};

TEST_F(RegistryTest, ValidatingNothingSucceeds)
{
    EXPECT_TRUE(registry().validatePendingBuilders());
}

// The sizes are created as 3, 10, 7, so neither creation order nor its reverse gives the expected
// 10, 7, 3; only sorting by work size does.
TEST_F(RegistryTest, ReadyBuildersAreHandedOutLargestWorkSizeFirst)
{
    FakeBuilder::create(context, 3);
    FakeBuilder::create(context, 10);
    FakeBuilder::create(context, 7);
    ASSERT_TRUE(registry().validatePendingBuilders());

    std::vector<int> order;
    for (const auto& builder : handOut())
        order.push_back(builder->calculateWorkSize());
    EXPECT_EQ(order, (std::vector<int>{10, 7, 3}));
    EXPECT_TRUE(handOut().empty()) << "each builder is handed out once";
}

// How validation settles a dependency on an id that no builder resolves, or that is excluded.
struct UnmetDependencyCase
{
    // Becomes the last part of the test name, so it has to be unique in the suite and use only
    // letters, digits or underscores.
    const char* name;
    // Creates a builder that provides the requested id; otherwise the id has no provider.
    bool resolveTarget;
    bool excludeTarget;
    bool withMissingCallback;
    // Has an effect only when withMissingCallback is set.
    bool missingCallbackAnswer;
    bool expectedValid;
    // Null means that no validation warning may be logged. The text leaves out the
    // "BuildersRegistry: " prefix, which the test adds before comparing.
    const char* expectedWarning;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct.
// Failures then show the case name rather than raw bytes.
void PrintTo(const UnmetDependencyCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class UnmetDependency : public RegistryTest, public testing::WithParamInterface<UnmetDependencyCase>
{
};

TEST_P(UnmetDependency, IsSettledByItsMissingCallback)
{
    const UnmetDependencyCase& scenario = GetParam();
    // Has to exist before validation runs, since the warnings checked below are logged there.
    TestSupport::LogCapture4cplus log;
    const std::string id = "0b7a1f5e-39a9-4c61-8b38-3f1d7e5d9a10";
    // Stays null when no builder provides the id. The comparison with receivedByMissing relies on
    // that: for ExcludedIdNobodyProvides the expected pointer is this null one.
    std::shared_ptr<FakeBuilder> target;
    if (scenario.resolveTarget)
        target = FakeBuilder::create(context, 0, id);
    if (scenario.excludeTarget)
        registry().ignoreId(id);
    auto requester = FakeBuilder::create(context);

    int missingCalls = 0;
    std::shared_ptr<FakeBuilder> receivedByMissing;
    // Left empty when the case has no callback, which validation treats as a refusal and not as
    // consent.
    std::function<bool(std::shared_ptr<FakeBuilder>)> onMissing;
    if (scenario.withMissingCallback) {
        onMissing = [&](std::shared_ptr<FakeBuilder> missing) {
            ++missingCalls;
            receivedByMissing = missing;
            return scenario.missingCallbackAnswer;
        };
    }
    registry().requestDependency<FakeBuilder>(requester, id, nullptr, onMissing);

    EXPECT_EQ(registry().validatePendingBuilders(), scenario.expectedValid);
    EXPECT_EQ(missingCalls, scenario.withMissingCallback ? 1 : 0);
    // An excluded provider is still passed to the callback, so the requester can see what it
    // loses; an id without a provider gives null.
    EXPECT_EQ(receivedByMissing, scenario.excludeTarget && scenario.withMissingCallback ? target : nullptr);
    const auto warnings = log.find("BuildersRegistry: validation failed: ");
    if (scenario.expectedWarning) {
        // Stops the test here on a mismatch, because front() on an empty result would be
        // undefined.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings.front().message, std::string("BuildersRegistry: ") + scenario.expectedWarning);
        EXPECT_EQ(warnings.front().level, 30000);
    } else {
        EXPECT_TRUE(warnings.empty());
    }
    // An accepted unmet dependency no longer blocks, so the requester is ready at once. In
    // ExcludedAccepted two builders exist, yet only the requester comes out.
    if (scenario.expectedValid) {
        EXPECT_TRUE(registry().isReady(requester));
        const auto handedOut = handOut();
        ASSERT_EQ(handedOut.size(), 1u) << "an excluded builder is never handed out";
        EXPECT_EQ(handedOut.front(), requester);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Registry, UnmetDependency,
    testing::Values(
        UnmetDependencyCase{"MissingAccepted", false, false, true, true, true, nullptr},
        UnmetDependencyCase{"MissingWithoutCallback", false, false, false, false, false,
                            "validation failed: ignored/missing dependency without valid missing callback."},
        UnmetDependencyCase{"MissingRefused", false, false, true, false, false,
                            "validation failed: ignored/missing callback returned false."},
        UnmetDependencyCase{"ExcludedAccepted", true, true, true, true, true, nullptr},
        UnmetDependencyCase{"ExcludedWithoutCallback", true, true, false, false, false,
                            "validation failed: ignored/missing dependency without valid missing callback."},
        UnmetDependencyCase{"ExcludedIdNobodyProvides", false, true, true, true, true, nullptr}),
    [](const testing::TestParamInfo<UnmetDependencyCase>& info) { return std::string(info.param.name); });

// A type mismatch does not fail validation or leave the requester stuck: the callback runs once
// with null and the dependency counts as met.
TEST_F(RegistryTest, TypedRequestMeetingAnotherBuilderTypeDeliversAnEmptyPointer)
{
    const std::string id = "5d1e3c1a-2f64-4f0c-9d8e-5b6a7c8d9e0f";
    auto provider = OtherBuilder::create(context, id);
    auto requester = FakeBuilder::create(context);
    // The provider is an OtherBuilder, so it cannot be cast to this type, which exists only to
    // make the typed request miss.
    struct Abutment : FakeBuilder
    {
        using FakeBuilder::FakeBuilder;
    };
    int calls = 0;
    // Starts non-null so that the later null check proves the callback assigned it. Constructed
    // directly and not through create(), it does not show up among the builders handed out.
    std::shared_ptr<Abutment> received = std::make_shared<Abutment>(context, 0);
    registry().requestDependency<Abutment>(
        requester, id,
        [&](std::shared_ptr<Abutment> resolved) {
            ++calls;
            received = resolved;
        },
        nullptr);
    ASSERT_TRUE(registry().validatePendingBuilders());

    const auto first = handOut();
    ASSERT_EQ(first, (std::vector<std::shared_ptr<Builder>>{provider}));
    std::vector<std::shared_ptr<Builder>> next;
    registry().resolve(provider, [&next](std::shared_ptr<Builder> builder) { next.push_back(builder); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, nullptr);
    EXPECT_EQ(next, (std::vector<std::shared_ptr<Builder>>{requester}));
}

// The requester has the largest work size, 100, but readiness comes before size: the first
// hand-out gives only the providers, 5 before 1.
TEST_F(RegistryTest, BuilderWaitingForTwoIdsGetsEachProviderInItsOwnCallback)
{
    const std::string firstId = "11111111-1111-4111-8111-111111111111";
    const std::string secondId = "22222222-2222-4222-8222-222222222222";
    auto first = FakeBuilder::create(context, 5, firstId);
    auto second = FakeBuilder::create(context, 1, secondId);
    auto requester = FakeBuilder::create(context, 100);
    std::vector<std::shared_ptr<Builder>> firstCalls, secondCalls;
    registry().requestDependency(
        requester, firstId, [&](std::shared_ptr<Builder> b) { firstCalls.push_back(b); }, nullptr);
    registry().requestDependency(
        requester, secondId, [&](std::shared_ptr<Builder> b) { secondCalls.push_back(b); }, nullptr);
    ASSERT_TRUE(registry().validatePendingBuilders());
    EXPECT_FALSE(registry().isReady(requester));

    EXPECT_EQ(handOut(), (std::vector<std::shared_ptr<Builder>>{first, second}));
    std::vector<std::shared_ptr<Builder>> started;
    auto start = [&started](std::shared_ptr<Builder> builder) { started.push_back(builder); };
    // Resolving one provider runs only the callback registered for its id. The requester still has
    // one open dependency, so start is not called.
    registry().resolve(first, start);
    EXPECT_EQ(firstCalls, (std::vector<std::shared_ptr<Builder>>{first}));
    EXPECT_TRUE(secondCalls.empty());
    EXPECT_TRUE(started.empty()) << "still waiting for the second id";
    EXPECT_FALSE(registry().isReady(requester));

    // This closes the last dependency, and resolve() passes the requester to start before it
    // returns.
    registry().resolve(second, start);
    EXPECT_EQ(firstCalls.size(), 1u);
    EXPECT_EQ(secondCalls, (std::vector<std::shared_ptr<Builder>>{second}));
    EXPECT_EQ(started, (std::vector<std::shared_ptr<Builder>>{requester}));
}

TEST_F(RegistryTest, ChildDependencyBlocksUntilTheChildIsResolved)
{
    auto parent = FakeBuilder::create(context);
    auto child = FakeBuilder::create(context);
    int built = 0;
    // Neither builder has an id, so the link is by pointer. The comparison adds 1 only if the
    // callback receives this very child, so a wrong argument would leave the count at 0.
    ASSERT_TRUE(parent->addBuilder(
        child, [&](std::shared_ptr<Builder> b) { built += b == child; }, nullptr));
    ASSERT_TRUE(registry().validatePendingBuilders());
    EXPECT_EQ(handOut(), (std::vector<std::shared_ptr<Builder>>{child}));
    std::vector<std::shared_ptr<Builder>> started;
    registry().resolve(child, [&started](std::shared_ptr<Builder> b) { started.push_back(b); });
    EXPECT_EQ(built, 1);
    EXPECT_EQ(started, (std::vector<std::shared_ptr<Builder>>{parent}));
}

TEST_F(RegistryTest, IgnoredOnlyThroughTheIdABuilderProvides)
{
    const std::string id = "33333333-3333-4333-8333-333333333333";
    auto withoutId = FakeBuilder::create(context);
    auto withId = FakeBuilder::create(context, 0, id);
    registry().ignoreId(id);
    // Excluding an id twice, or one that no builder provides, is accepted and has no further
    // effect.
    registry().ignoreId(id);
    registry().ignoreId("44444444-4444-4444-8444-444444444444");
    EXPECT_FALSE(registry().isIgnored(withoutId));
    EXPECT_TRUE(registry().isIgnored(withId));

    // Validation also takes the excluded builder out of the pending set. Handing out without this
    // step would abort, as the IgnoredReadyBuilder case shows.
    ASSERT_TRUE(registry().validatePendingBuilders());
    EXPECT_EQ(handOut(), (std::vector<std::shared_ptr<Builder>>{withoutId}));
}

// The same provider is recorded twice, once by pointer and once by id. One removeDependency() call
// must drop both records, or the requester would stay blocked by the one left over.
TEST_F(RegistryTest, RemovingADependencyDropsItByBuilderAndByProvidedId)
{
    const std::string id = "55555555-5555-4555-8555-555555555555";
    auto provider = FakeBuilder::create(context, 0, id);
    auto requester = FakeBuilder::create(context);
    registry().addDependency(requester, provider, nullptr, nullptr);
    registry().requestDependency(requester, id, nullptr, nullptr);
    EXPECT_FALSE(registry().isReady(requester));
    registry().removeDependency(requester, provider);
    EXPECT_TRUE(registry().isReady(requester));
}

TEST_F(RegistryTest, ClearKeepsOnlyTheExcludedIds)
{
    const std::string id = "66666666-6666-4666-8666-666666666666";
    auto provider = FakeBuilder::create(context, 0, id);
    auto requester = FakeBuilder::create(context);
    registry().requestDependency(requester, id, nullptr, nullptr);
    registry().ignoreId(id);
    registry().clear();

    // The local shared pointers keep both builders alive after clear(), so the registry can still
    // be asked about them.
    int pending = 0;
    registry().iteratePendingBuilders([&pending](std::shared_ptr<Builder>) { ++pending; });
    EXPECT_EQ(pending, 0);
    EXPECT_FALSE(registry().isIgnored(provider)) << "the id is no longer resolved";
    EXPECT_TRUE(registry().isReady(requester)) << "dependencies are gone";
    // Links the id to the builder again. The exclusion applies at once, without a second
    // ignoreId() call.
    registry().resolveId(id, provider);
    EXPECT_TRUE(registry().isIgnored(provider)) << "the exclusion stays recorded";
}

// Every broken precondition is fatal: the message, then the process ends.
struct FatalCase
{
    const char* name;
    // Receives a context made just for this case and must end the process; returning normally
    // fails the test.
    std::function<void(Loading::Context&)> breakIt;
    // Used as a regular expression on the child's error output, so special characters in it would
    // need escaping.
    const char* message;
};

void PrintTo(const FatalCase& scenario, std::ostream* out)
{
    *out << scenario.name;
}

// Does not derive from RegistryTest, as the context is made inside the death statement. The
// DeathTest suffix makes GoogleTest run this suite ahead of ordinary ones, before the concurrency
// test starts its threads.
class RegistryDeathTest : public testing::TestWithParam<FatalCase>
{
};

TEST_P(RegistryDeathTest, LogsTheBrokenPreconditionAndAborts)
{
    const FatalCase& scenario = GetParam();
    // The statement runs in a child process, so nothing it does to its context reaches the test
    // process.
    EXPECT_DEATH(
        {
            auto context = LoadingTest::makeContext();
            scenario.breakIt(*context);
        },
        std::string("BuildersRegistry: ") + scenario.message);
}

// Wraps the context without owning it: the empty deleter leaves destruction to the pointer in the
// test body. Builders created through it do not keep the context alive, so they must not be used
// after that pointer is gone.
std::shared_ptr<Loading::Context> share(Loading::Context& context)
{
    return std::shared_ptr<Loading::Context>(&context, [](Loading::Context*) {});
}

INSTANTIATE_TEST_SUITE_P(
    Registry, RegistryDeathTest,
    testing::Values(FatalCase{"EmptyRequestedId",
                              [](Loading::Context& c) {
                                  c.registry->requestDependency(FakeBuilder::create(share(c)), "", nullptr, nullptr);
                              },
                              "requested dependency ID cannot be empty!"},
                    FatalCase{"EmptyResolvedId",
                              [](Loading::Context& c) { c.registry->resolveId("", FakeBuilder::create(share(c))); },
                              "resolved ID cannot be empty!"},
                    FatalCase{"EmptyIgnoredId", [](Loading::Context& c) { c.registry->ignoreId(""); },
                              "ignored ID cannot be empty!"},
                    FatalCase{"EmptyIterateCallback",
                              [](Loading::Context& c) { c.registry->iteratePendingBuilders(nullptr); },
                              "builder callback cannot be empty!"},
                    FatalCase{"EmptyProcessCallback",
                              [](Loading::Context& c) { c.registry->processPendingBuilders(nullptr); },
                              "builder callback cannot be empty!"},
                    FatalCase{"IgnoredReadyBuilder",
                              [](Loading::Context& c) {
                                  // The builder is ready and then excluded, with validation left
                                  // out on purpose, so processing meets an ignored builder still
                                  // in the pending set.
                                  FakeBuilder::create(share(c), 0, "77777777-7777-4777-8777-777777777777");
                                  c.registry->ignoreId("77777777-7777-4777-8777-777777777777");
                                  c.registry->processPendingBuilders([](std::shared_ptr<Builder>) {});
                              },
                              "registry should not have ignored builders."},
                    FatalCase{"ResolvingABuilderThatWaits",
                              [](Loading::Context& c) {
                                  auto waiting = FakeBuilder::create(share(c));
                                  // The child dependency keeps the parent from being ready, and
                                  // resolving a builder in that state is fatal.
                                  waiting->addBuilder(FakeBuilder::create(share(c)), nullptr, nullptr);
                                  c.registry->resolve(waiting, [](std::shared_ptr<Builder>) {});
                              },
                              "resolved builder should be ready and have no crucial dependencies!"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

// Many builders with random dependencies, run the way a load runs them: each finished builder resolves on its
// pool thread and starts what became ready from there.
TEST(RegistryConcurrency, ManyBuildersRunOnceAfterTheirDependencies)
{
    constexpr int kBuilderCount = 2000;
    auto context = LoadingTest::makeContext();
    Registry& registry = *context->registry;
    // A fixed seed with plain modulo gives the same graph on every run; only the thread timing
    // differs.
    std::mt19937 random(20261213);
    std::vector<std::shared_ptr<FakeBuilder>> builders;
    // For each builder, the indexes it depends on. A target drawn twice is listed twice, and each
    // entry is expected to produce its own callback.
    std::vector<std::vector<int>> waitsFor(kBuilderCount);
    std::vector<std::atomic<bool>> finished(kBuilderCount);
    std::atomic<int> callbacks{0};
    std::atomic<int> orderViolations{0};
    for (int index = 0; index < kBuilderCount; ++index) {
        builders.push_back(FakeBuilder::create(context, int(random() % 1000), "builder-" + std::to_string(index)));
        // The first builder has no earlier one to depend on, and the modulo by index below would
        // divide by zero.
        if (index == 0)
            continue;
        const int dependencyCount = int(random() % 4);
        for (int d = 0; d < dependencyCount; ++d) {
            // Always lower than index, so the graph has no cycles and every builder can finish.
            // Builder 1 can only draw 0: with three dependencies it requests builder 0 by id, by
            // pointer and by id again, and expects three callbacks.
            const int target = int(random() % index);
            waitsFor[index].push_back(target);
            auto onBuilt = [&callbacks](std::shared_ptr<Builder>) { ++callbacks; };
            if (d % 2 == 0)
                registry.requestDependency(builders[index], "builder-" + std::to_string(target), onBuilt, nullptr);
            else
                registry.addDependency(builders[index], builders[target], onBuilt, nullptr);
        }
    }
    for (int index = 0; index < kBuilderCount; ++index) {
        // Captures index by value because the loop variable changes, and the rest by reference,
        // which holds because the test waits for the pool before leaving. A dependency whose flag
        // is not yet set counts as an order violation.
        builders[index]->onBuild = [&, index] {
            for (int target : waitsFor[index]) {
                if (!finished[target].load())
                    ++orderViolations;
            }
            // Set inside build(), which each task finishes before calling resolve(), so the flag
            // is up before any dependent can be released.
            finished[index].store(true);
            return true;
        };
    }
    ASSERT_TRUE(registry.validatePendingBuilders());

    QThreadPool pool;
    pool.setMaxThreadCount(8);
    std::function<void(std::shared_ptr<Builder>)> start;
    // Captures itself by reference so that resolve() can queue further builders through the same
    // function. It has to outlive every task, which waitForDone() ensures.
    start = [&pool, &registry, &start](std::shared_ptr<Builder> builder) {
        pool.start(new Utilities::RunnableFunction([builder, &registry, &start] {
            builder->build();
            // Dependents are queued from inside the running task. The pool therefore never looks
            // idle between a builder and its dependents, and waitForDone() cannot return too
            // early.
            registry.resolve(builder, start);
            // Placed after the task's last use of the registry. The matching takeHandOver() uses
            // the same address once the pool is done, before the main thread reads the registry
            // again.
            Utilities::markHandOver(&registry);
        }));
    };
    // Starts only the builders without dependencies; builder 0 is always among them. All others
    // are started by resolve() on the pool threads.
    registry.processPendingBuilders(start);
    pool.waitForDone();
    Utilities::takeHandOver(&registry);

    int expectedCallbacks = 0;
    for (int index = 0; index < kBuilderCount; ++index) {
        // Exactly one build rules out both a builder left waiting and one started twice when two
        // of its dependencies finish at the same time.
        EXPECT_EQ(builders[index]->builds.load(), 1) << "builder " << index;
        expectedCallbacks += int(waitsFor[index].size());
    }
    EXPECT_EQ(orderViolations.load(), 0);
    EXPECT_EQ(callbacks.load(), expectedCallbacks);
    int pending = 0;
    registry.iteratePendingBuilders([&pending](std::shared_ptr<Builder>) { ++pending; });
    EXPECT_EQ(pending, 0);
    // No fixture does this here, so the test itself has to break the cycle between builders,
    // context and registry.
    registry.clear();
}

} // namespace

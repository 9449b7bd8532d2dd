/*
 * Checks the builder base class together with the registry: children, recorded objects,
 * dependencies by id and the validation of pending builders. Each test makes its builders against
 * the fixture's context, whose registry is shared by them and keeps the pending set. Builders from
 * FakeBuilder::create are pending at once, so the tests can count them, ask whether they are ready
 * and validate without a further step. No project file is involved.
 */
#include "TestBuilders.h"

#include "Loading/Builders/Registry.h"

#include "Model/Dom/Patient.h"
#include "ProjectSchema/Patient.h"
#include "testsupport/LogCapture4cplus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Loading::Builders::Builder;
using LoadingTest::FakeBuilder;
using LoadingTest::OtherBuilder;

namespace {

// Gives each test a new context, so that pending builders and ignored ids do not carry over from
// one test to the next.
class BuilderTree : public testing::Test
{
protected:
    // Empties the registry while the fixture still holds the context, so that builders and
    // callbacks left by a test do not outlive it there.
    void TearDown() override { context->registry->clear(); }

    // Counts by visiting: one call of the function is one pending builder.
    int pendingCount()
    {
        int count = 0;
        context->registry->iteratePendingBuilders([&count](std::shared_ptr<Builder>) { ++count; });
        return count;
    }

    std::shared_ptr<Loading::Context> context = LoadingTest::makeContext();
};

TEST_F(BuilderTree, BaseBuilderCountsNoWorkOfItsOwn)
{
    // Overrides nothing but build(), so the work size asked for below is the base class's own
    // answer.
    struct Plain : Builder
    {
        using Builder::Builder;
        bool build() override { return true; }
    };
    EXPECT_EQ(Plain(context).calculateWorkSize(), 0);
}

TEST_F(BuilderTree, InitializingABuilderNoSharedPointerOwnsThrows)
{
    // An object on the stack has no shared pointer owning it, so a shared pointer to itself cannot
    // be had. The count of 0 shows that the failed call left nothing in the registry.
    FakeBuilder unowned(context, 0);
    EXPECT_THROW(unowned.initialize(), std::bad_weak_ptr);
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(BuilderTree, AddingNoChildChangesNothing)
{
    auto parent = FakeBuilder::create(context);
    EXPECT_FALSE(parent->addBuilder(nullptr, nullptr, nullptr));
    EXPECT_FALSE(parent->removeBuilder(nullptr));
    EXPECT_TRUE(parent->getBuilders().empty());
    EXPECT_TRUE(context->registry->isReady(parent));
    // The one pending builder is the parent itself, registered by create; the null child added
    // none.
    EXPECT_EQ(pendingCount(), 1);
    EXPECT_TRUE(context->registry->validatePendingBuilders());
}

TEST_F(BuilderTree, AnObjectIsRecordedOnce)
{
    auto builder = FakeBuilder::create(context);
    auto item = std::make_shared<Model::Dom::Patient>(std::make_shared<vantorel::Patient>());
    EXPECT_TRUE(builder->addObject(item));
    // True means that the object is recorded, not that it is new: the repeat succeeds too and the
    // size stays 1. Only the null pointer is turned down.
    EXPECT_TRUE(builder->addObject(item));
    EXPECT_FALSE(builder->addObject(nullptr));
    EXPECT_EQ(builder->getObjects().size(), 1u);
}

TEST_F(BuilderTree, RemovingAChildNeverAddedDropsTheDependencyOnIt)
{
    auto parent = FakeBuilder::create(context);
    auto stranger = FakeBuilder::create(context, 0, "88888888-8888-4888-8888-888888888888");
    // Makes the parent wait for the stranger by id alone. The stranger never becomes a child, yet
    // removing it below has to release the parent.
    context->registry->requestDependency(parent, "88888888-8888-4888-8888-888888888888", nullptr, nullptr);
    ASSERT_FALSE(context->registry->isReady(parent));
    EXPECT_TRUE(parent->removeBuilder(stranger));
    EXPECT_TRUE(context->registry->isReady(parent));
}

TEST_F(BuilderTree, IgnoredChildIsDroppedThroughTheMissingCallback)
{
    auto parent = FakeBuilder::create(context);
    auto kept = FakeBuilder::create(context);
    auto ignored = FakeBuilder::create(context, 0, "99999999-9999-4999-8999-999999999999");
    // True tells the validation that the missing child was dealt with, false that it was not. The
    // parent is captured as a raw pointer, so the callback does not keep it alive.
    auto dropIgnored = [parent = parent.get(), registry = context->registry](std::shared_ptr<Builder> child) {
        if (!registry->isIgnored(child))
            return false;
        return parent->removeBuilder(child);
    };
    ASSERT_TRUE(parent->addBuilder(kept, nullptr, dropIgnored));
    ASSERT_TRUE(parent->addBuilder(ignored, nullptr, dropIgnored));
    // Ignored only after both children were added: the validation below has to notice it and call
    // the callback. Three builders were made and one is dropped, which leaves the parent and the
    // kept child, so 2 are pending.
    context->registry->ignoreId("99999999-9999-4999-8999-999999999999");

    ASSERT_TRUE(context->registry->validatePendingBuilders());
    EXPECT_EQ(parent->getBuilders().size(), 1u);
    EXPECT_EQ(parent->getBuilders().count(kept), 1u);
    EXPECT_EQ(pendingCount(), 2) << "the ignored child left the pending set";
}

TEST_F(BuilderTree, TypedRequestForAnotherBuilderTypeHandsTheCallbackAnEmptyPointer)
{
    const std::string id = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
    auto provider = FakeBuilder::create(context, 0, id);
    auto requester = FakeBuilder::create(context);
    bool called = false;
    std::shared_ptr<OtherBuilder> received;
    // The id belongs to a FakeBuilder, while the request asks for an OtherBuilder.
    context->registry->requestDependency<OtherBuilder>(
        requester, id,
        [&](std::shared_ptr<OtherBuilder> resolved) {
            called = true;
            received = resolved;
        },
        nullptr);
    ASSERT_TRUE(context->registry->validatePendingBuilders());
    context->registry->resolve(provider, [](std::shared_ptr<Builder>) {});
    // Needed beside the check for null: the pointer starts out empty, so it would also be null if
    // the callback had never run.
    EXPECT_TRUE(called);
    EXPECT_EQ(received, nullptr);
    EXPECT_TRUE(context->registry->isReady(requester));
}

TEST_F(BuilderTree, MissingDependencyWithoutOnMissingFailsValidation)
{
    TestSupport::LogCapture4cplus log;
    auto requester = FakeBuilder::create(context);
    // No builder has this id and the last argument gives no callback for a missing one, so nothing
    // can settle the dependency and the validation has to fail.
    context->registry->requestDependency<Builder>(
        requester, "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb", [](std::shared_ptr<Builder>) {}, nullptr);
    EXPECT_FALSE(context->registry->validatePendingBuilders());
    EXPECT_TRUE(log.contains(
        "BuildersRegistry: validation failed: ignored/missing dependency without valid missing callback."));
}

} // namespace

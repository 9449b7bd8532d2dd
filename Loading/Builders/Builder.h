#pragma once

#include "LoadingExport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

namespace Model {
class Item;
}

namespace Loading {

struct Context;

namespace Builders {

// Base of every builder of a load. A builder is made by the static create of its class, which shares it and
// runs initialize(); initialize() registers it with the load's registry (Builders/Registry.h) and declares what
// it waits for: child builders (addBuilder) or the builders of other stored objects by id
// (Registry::requestDependency). The load builds it on a pool thread once all of those have been built.
//
// Threads: a builder is created and initialised on the loading thread and built on one pool thread; its own
// sets are not locked, since no two threads use one builder at a time.
class LOADING_EXPORT Builder : public std::enable_shared_from_this<Builder>
{
public:
    // Told that a builder waited for has been built, with that builder.
    using Callback = std::function<void(std::shared_ptr<Builder>)>;
    // Asked about a builder waited for that is missing (empty pointer) or ignored: true goes on without it.
    using MissingCallback = std::function<bool(std::shared_ptr<Builder>)>;

    explicit Builder(std::shared_ptr<Context> context);
    virtual ~Builder();

    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    // The progress units this builder reports while it builds, beyond the one unit the load counts per builder.
    virtual int calculateWorkSize() const;
    virtual bool build() = 0;
    // Registers the builder with the registry; throws std::bad_weak_ptr for a builder no shared pointer owns.
    virtual bool initialize();

    std::shared_ptr<Context> getContext() const { return m_context; }
    const std::unordered_set<std::shared_ptr<Builder>>& getBuilders() const { return m_builders; }
    const std::unordered_set<std::shared_ptr<Model::Item>>& getObjects() const { return m_objects; }

    // This builder waits for the child: false, changing nothing, for an empty child.
    bool addBuilder(std::shared_ptr<Builder> builder, Callback onBuilt, MissingCallback onMissing);
    bool removeBuilder(std::shared_ptr<Builder> builder);
    bool addObject(std::shared_ptr<Model::Item> item);

protected:
    // False also for a context without progress.
    bool isCanceled() const;
    // Advances the load's progress by the units, never beyond calculateWorkSize() in all, so that a load's
    // progress ends at its announced total even when stored counts are damaged.
    void advanceProgress(std::uint64_t units);

private:
    std::shared_ptr<Context> m_context;
    std::unordered_set<std::shared_ptr<Builder>> m_builders;
    std::unordered_set<std::shared_ptr<Model::Item>> m_objects;
    // -1 until the first report.
    std::int64_t m_remainingWork = -1;
};

// The create pattern of every builder: construct under a shared pointer, initialise through the virtual table,
// and give the builder only when that succeeded.
template <class B, class... Arguments> std::shared_ptr<B> createInitialized(Arguments&&... arguments)
{
    auto builder = std::make_shared<B>(std::forward<Arguments>(arguments)...);
    if (!builder->initialize())
        return nullptr;
    return builder;
}

} // namespace Builders
} // namespace Loading

/*
 * Keeps track of which builders wait for which others and hands them out once nothing holds them
 * back. Builders are added and their dependencies declared, by builder or by object id; validation
 * then removes ignored builders and settles missing targets. Processing hands over the ready ones,
 * and resolving a finished builder feeds its dependants and processes again, until none are left
 * waiting. Three recursive mutexes guard the pending set, the dependencies and the ids; where
 * several are held together they are taken in that order, which new code must keep to avoid
 * deadlocks.
 */
#include "Loading/Builders/Registry.h"

#include "Logger/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Loading {
namespace Builders {

namespace {

const char* const kRegistryClassName = "BuildersRegistry";

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

Registry::Dependency::Dependency(std::shared_ptr<Builder> builder, Builder::Callback callback,
                                 Builder::MissingCallback missingCallback)
    : builder(std::move(builder)), callback(std::move(callback)), missingCallback(std::move(missingCallback))
{
}

// The id form leaves the builder null, so the target may be registered later than the dependency
// on it.
Registry::Dependency::Dependency(std::string id, Builder::Callback callback, Builder::MissingCallback missingCallback)
    : id(std::move(id)), callback(std::move(callback)), missingCallback(std::move(missingCallback))
{
}

Registry::Registry() = default;

Registry::~Registry() = default;

void Registry::add(std::shared_ptr<Builder> builder)
{
    Lock pending(m_pendingMutex);
    m_pendingBuilders.insert(std::move(builder));
}

void Registry::addDependency(std::shared_ptr<Builder> builder, std::shared_ptr<Builder> dependencyBuilder,
                             Builder::Callback callback, Builder::MissingCallback missingCallback)
{
    Lock dependencies(m_dependenciesMutex);
    getDependencies(builder).insert(
        std::make_shared<Dependency>(std::move(dependencyBuilder), std::move(callback), std::move(missingCallback)));
}

void Registry::requestDependency(std::shared_ptr<Builder> builder, const vek::xstring& id, Builder::Callback callback,
                                 Builder::MissingCallback missingCallback)
{
    // An empty id marks a dependency that is held by builder, so it cannot serve as a request.
    if (id.empty())
        LOGGER_FATAL_ABORT(kRegistryClassName, "requested dependency ID cannot be empty!");
    Lock dependencies(m_dependenciesMutex);
    getDependencies(builder).insert(std::make_shared<Dependency>(id, std::move(callback), std::move(missingCallback)));
}

// Removes the dependency in either form: by the builder itself or by the id it is registered
// under.
void Registry::removeDependency(std::shared_ptr<Builder> builder, std::shared_ptr<Builder> dependencyBuilder)
{
    std::string providedId;
    {
        // Copied out and unlocked again, because holding the ids while taking the dependencies
        // would reverse the locking order used elsewhere.
        Lock ids(m_idsMutex);
        const auto found = m_builderIds.find(dependencyBuilder);
        if (found != m_builderIds.end())
            providedId = found->second;
    }
    Lock dependencies(m_dependenciesMutex);
    const auto found = m_dependencies.find(builder);
    if (found == m_dependencies.end())
        return;
    Dependencies& set = found->second;
    for (auto it = set.begin(); it != set.end();) {
        const Dependency& dependency = **it;
        // Dependencies held by builder have an empty id. Without the check for an empty
        // providedId, removing an unregistered builder would match all of those and erase them
        // too.
        if (dependency.builder == dependencyBuilder || (!providedId.empty() && dependency.id == providedId))
            it = set.erase(it);
        else
            ++it;
    }
}

// Creates an empty set on first use. The caller must hold the dependencies mutex for as long as it
// uses the reference.
Registry::Dependencies& Registry::getDependencies(const std::shared_ptr<Builder>& builder)
{
    return m_dependencies[builder];
}

// Gives null when the id has no registered builder. The caller must hold the ids mutex.
std::shared_ptr<Builder> Registry::getDependencyBuilder(const Dependency& dependency) const
{
    if (dependency.builder)
        return dependency.builder;
    if (dependency.id.empty())
        return nullptr;
    const auto found = m_resolvedIds.find(dependency.id);
    return found == m_resolvedIds.end() ? nullptr : found->second;
}

// Keeps both directions: id to builder for finding a target, builder to id for the ignore check
// and for matching dependencies when the builder is finished.
void Registry::resolveId(const vek::xstring& id, std::shared_ptr<Builder> builder)
{
    if (id.empty())
        LOGGER_FATAL_ABORT(kRegistryClassName, "resolved ID cannot be empty!");
    Lock ids(m_idsMutex);
    m_resolvedIds[id] = builder;
    m_builderIds[std::move(builder)] = id;
}

// Needs no builder under that id yet, because the ids are compared only when a builder is checked.
void Registry::ignoreId(const vek::xstring& id)
{
    if (id.empty())
        LOGGER_FATAL_ABORT(kRegistryClassName, "ignored ID cannot be empty!");
    Lock ids(m_idsMutex);
    m_ignoredIds.insert(id);
}

bool Registry::isIgnored(std::shared_ptr<Builder> builder)
{
    Lock ids(m_idsMutex);
    return isIgnoredLocked(builder);
}

// A builder that has not registered an id cannot be ignored. The caller must hold the ids mutex.
bool Registry::isIgnoredLocked(const std::shared_ptr<Builder>& builder) const
{
    const auto found = m_builderIds.find(builder);
    return found != m_builderIds.end() && m_ignoredIds.count(found->second) > 0;
}

// Must succeed before processing starts, since readiness does not notice an unresolved id. It
// repeats until a pass changes nothing, because a callback can create new gaps. If child C is
// ignored, the first pass drops C and calls its parent's missing callback, and the second finds
// nothing more to do.
bool Registry::validatePendingBuilders()
{
    Lock pending(m_pendingMutex);
    bool changed = true;
    while (changed) {
        changed = false;
        // Missing callbacks may change the registry: walk copies and look each entry up again.
        const std::vector<std::shared_ptr<Builder>> builders(m_pendingBuilders.begin(), m_pendingBuilders.end());
        for (const std::shared_ptr<Builder>& builder : builders) {
            // An earlier callback in this pass may have removed the builder.
            if (m_pendingBuilders.count(builder) == 0)
                continue;
            if (isIgnored(builder)) {
                m_pendingBuilders.erase(builder);
                changed = true;
                continue;
            }
            // Both stay locked while the missing callbacks run. These may call back into the
            // registry, as the document builder does with isIgnored, which works because the
            // mutexes are recursive.
            Lock dependencies(m_dependenciesMutex);
            Lock ids(m_idsMutex);
            const auto found = m_dependencies.find(builder);
            if (found == m_dependencies.end())
                continue;
            const std::vector<DependencyPointer> snapshot(found->second.begin(), found->second.end());
            for (const DependencyPointer& dependency : snapshot) {
                // Looked up anew for each dependency, since the previous callback may have erased
                // it or the builder's whole entry.
                const auto current = m_dependencies.find(builder);
                if (current == m_dependencies.end() || current->second.count(dependency) == 0)
                    continue;
                const std::shared_ptr<Builder> target = getDependencyBuilder(*dependency);
                if (target && !isIgnoredLocked(target))
                    continue;
                if (!dependency->missingCallback) {
                    LOGGER_WARN(kRegistryClassName,
                                "validation failed: ignored/missing dependency without valid missing "
                                "callback.");
                    return false;
                }
                // Erased before the callback, while the iterator is still known to be valid; the
                // snapshot keeps the dependency itself alive. The next pass then does not report
                // it again.
                current->second.erase(dependency);
                changed = true;
                if (!dependency->missingCallback(target)) {
                    LOGGER_WARN(kRegistryClassName, "validation failed: ignored/missing callback returned false.");
                    return false;
                }
            }
        }
    }
    return true;
}

void Registry::iteratePendingBuilders(const Builder::Callback& callback)
{
    if (!callback)
        LOGGER_FATAL_ABORT(kRegistryClassName, "builder callback cannot be empty!");
    Lock pending(m_pendingMutex);
    // A copy, so that the callback may add or drop pending builders while the loop runs.
    const std::vector<std::shared_ptr<Builder>> builders(m_pendingBuilders.begin(), m_pendingBuilders.end());
    for (const std::shared_ptr<Builder>& builder : builders)
        callback(builder);
}

// Ready builders leave the pending set under the locks, so two threads finishing at once cannot
// both hand out the same one. The callback runs after the locks are released and may therefore
// resolve builders itself.
void Registry::processPendingBuilders(const Builder::Callback& callback)
{
    if (!callback)
        LOGGER_FATAL_ABORT(kRegistryClassName, "builder callback cannot be empty!");
    std::vector<std::pair<int, std::shared_ptr<Builder>>> ready;
    {
        Lock pending(m_pendingMutex);
        Lock dependencies(m_dependenciesMutex);
        Lock ids(m_idsMutex);
        for (auto it = m_pendingBuilders.begin(); it != m_pendingBuilders.end();) {
            if (!isReadyLocked(*it)) {
                ++it;
                continue;
            }
            // Validation drops ignored builders from the pending set, so meeting one here means
            // that it was skipped or that the id was ignored afterwards.
            if (isIgnoredLocked(*it))
                LOGGER_FATAL_ABORT(kRegistryClassName, "registry should not have ignored builders.");
            ready.emplace_back((*it)->calculateWorkSize(), *it);
            it = m_pendingBuilders.erase(it);
        }
    }
    // Largest work first: sizes 40, 300 and 120 are handed over as 300, 120, 40, so that a long
    // build is not left to start last.
    std::sort(ready.begin(), ready.end(), [](const auto& left, const auto& right) { return left.first > right.first; });
    for (const auto& entry : ready)
        callback(entry.second);
}

bool Registry::isReady(std::shared_ptr<Builder> builder)
{
    Lock dependencies(m_dependenciesMutex);
    Lock ids(m_idsMutex);
    return isReadyLocked(builder);
}

bool Registry::isReadyLocked(const std::shared_ptr<Builder>& builder)
{
    const auto found = m_dependencies.find(builder);
    if (found == m_dependencies.end())
        return true;
    // Any target that can still be found blocks the builder. A finished one no longer counts, as
    // its dependency has been erased, and an id without a builder does not count either.
    return std::none_of(found->second.begin(), found->second.end(),
                        [this](const DependencyPointer& dependency) { return getDependencyBuilder(*dependency); });
}

// To be called once the builder has been built, because the dependants' callbacks read its
// results. For an implant waiting for a space and an abutment, resolving the space removes one
// dependency, and resolving the abutment removes the last and lets the implant be handed over.
void Registry::resolve(std::shared_ptr<Builder> builder, const Builder::Callback& callback)
{
    if (!isReady(builder))
        LOGGER_FATAL_ABORT(kRegistryClassName, "resolved builder should be ready and have no crucial dependencies!");
    std::string providedId;
    {
        // Read before the other locks are taken, to keep to the locking order.
        Lock ids(m_idsMutex);
        const auto found = m_builderIds.find(builder);
        if (found != m_builderIds.end())
            providedId = found->second;
    }
    {
        Lock pending(m_pendingMutex);
        const std::vector<std::shared_ptr<Builder>> waiting(m_pendingBuilders.begin(), m_pendingBuilders.end());
        for (const std::shared_ptr<Builder>& dependant : waiting) {
            Lock dependencies(m_dependenciesMutex);
            const auto found = m_dependencies.find(dependant);
            if (found == m_dependencies.end())
                continue;
            const std::vector<DependencyPointer> snapshot(found->second.begin(), found->second.end());
            for (const DependencyPointer& dependency : snapshot) {
                // Matches either form. The empty check keeps a builder without id from matching
                // dependencies that are held by builder.
                if (dependency->builder != builder && (providedId.empty() || dependency->id != providedId))
                    continue;
                // Runs under the locks while the dependant is still pending, so its fields are
                // written before it can be handed out for building.
                if (dependency->callback)
                    dependency->callback(builder);
                // Searched again because the callback may have changed the map.
                const auto current = m_dependencies.find(dependant);
                if (current != m_dependencies.end())
                    current->second.erase(dependency);
            }
        }
    }
    // Comes after the loop, so the id stays resolvable until the dependants have been served, and
    // before processing, so the finished builder no longer counts as a target.
    unregister(builder);
    processPendingBuilders(callback);
}

void Registry::unregister(std::shared_ptr<Builder> builder)
{
    {
        Lock dependencies(m_dependenciesMutex);
        m_dependencies.erase(builder);
    }
    Lock ids(m_idsMutex);
    const auto found = m_builderIds.find(builder);
    if (found == m_builderIds.end())
        return;
    // Goes first because it reads the id out of the entry that the next line erases.
    m_resolvedIds.erase(found->second);
    m_builderIds.erase(found);
}

void Registry::clear()
{
    // Builders hold the context that holds this registry: they are released after the locks, outside any
    // member, in case the last of them takes the registry with it.
    std::unordered_set<std::shared_ptr<Builder>> pendingBuilders;
    std::unordered_map<std::shared_ptr<Builder>, Dependencies> dependencyMap;
    std::unordered_map<std::string, std::shared_ptr<Builder>> resolvedIds;
    std::unordered_map<std::shared_ptr<Builder>, std::string> builderIds;
    Lock pending(m_pendingMutex);
    Lock dependencies(m_dependenciesMutex);
    Lock ids(m_idsMutex);
    // Swapping empties the members without destroying a builder while the locks are held.
    pendingBuilders.swap(m_pendingBuilders);
    dependencyMap.swap(m_dependencies);
    resolvedIds.swap(m_resolvedIds);
    builderIds.swap(m_builderIds);
}

} // namespace Builders
} // namespace Loading

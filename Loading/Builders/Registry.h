#pragma once

#include "Loading/Builders/Builder.h"
#include "LoadingExport.h"

#include "VekUtility/XString.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Loading {
namespace Builders {

// The dependency registry of one load: which builders are pending, which object id each provides, which ids are
// excluded from the load and what each builder still waits for. Before any builder runs, validation settles the
// dependencies that cannot be met; while the load runs, every builder whose dependencies have all been built is
// handed to a start function, and a finished builder is passed to the callbacks of the builders waiting for it.
//
// Broken preconditions (an empty id or callback, an excluded builder that became ready, a resolved builder that
// was not ready) are logged at fatal level and abort the process: callers check ids read from a file first.
//
// Threads: every operation may be called from any thread. Three recursive mutexes guard the pending set, the
// dependencies and the ids, taken in that order when nested, so callbacks run under a lock may call back in.
class LOADING_EXPORT Registry
{
public:
    // One recorded need of one builder: a builder (id empty) or an object id (builder empty).
    struct LOADING_EXPORT Dependency
    {
        Dependency(std::shared_ptr<Builder> builder, Builder::Callback callback,
                   Builder::MissingCallback missingCallback);
        Dependency(std::string id, Builder::Callback callback, Builder::MissingCallback missingCallback);

        std::string id;
        std::shared_ptr<Builder> builder;
        Builder::Callback callback;
        Builder::MissingCallback missingCallback;
    };

    Registry();
    ~Registry();

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    void add(std::shared_ptr<Builder> builder);
    void addDependency(std::shared_ptr<Builder> builder, std::shared_ptr<Builder> dependencyBuilder,
                       Builder::Callback callback, Builder::MissingCallback missingCallback);
    void requestDependency(std::shared_ptr<Builder> builder, const vek::xstring& id, Builder::Callback callback,
                           Builder::MissingCallback missingCallback);
    // The typed form: the callbacks receive the builder cast to T, an empty pointer when it is no T. An empty
    // typed function stays an empty callback, so validation still sees a dependency without missing callback.
    template <class T>
    void requestDependency(std::shared_ptr<Builder> builder, const vek::xstring& id,
                           std::function<void(std::shared_ptr<T>)> onResolved,
                           std::function<bool(std::shared_ptr<T>)> onMissing);
    // Drops every dependency of the builder on the dependency builder or on the id it provides; calls nothing.
    void removeDependency(std::shared_ptr<Builder> builder, std::shared_ptr<Builder> dependencyBuilder);

    // Requests for the id reach the builder from now on; a later call for the id replaces it.
    void resolveId(const vek::xstring& id, std::shared_ptr<Builder> builder);
    void ignoreId(const vek::xstring& id);
    // True when the builder provides an id that is excluded.
    bool isIgnored(std::shared_ptr<Builder> builder);

    // Drops excluded pending builders and every dependency whose target is missing or excluded, asking its
    // missing callback; false (after a warning) when one of those has none or answers false.
    bool validatePendingBuilders();
    // Calls the callback for every pending builder, with the pending lock held.
    void iteratePendingBuilders(const Builder::Callback& callback);
    // Takes every ready builder out of the pending set and hands it to the callback, the largest
    // calculateWorkSize() first, with no lock held.
    void processPendingBuilders(const Builder::Callback& callback);
    bool isReady(std::shared_ptr<Builder> builder);
    // After the builder was built: its dependants' callbacks get it, it is unregistered, and the builders that
    // became ready are processed with the callback.
    void resolve(std::shared_ptr<Builder> builder, const Builder::Callback& callback);
    void unregister(std::shared_ptr<Builder> builder);
    // Empties everything but the excluded ids.
    void clear();

private:
    using DependencyPointer = std::shared_ptr<Dependency>;
    using Dependencies = std::unordered_set<DependencyPointer>;

    // The caller holds the dependencies lock.
    Dependencies& getDependencies(const std::shared_ptr<Builder>& builder);
    // The caller holds the ids lock.
    std::shared_ptr<Builder> getDependencyBuilder(const Dependency& dependency) const;
    // The callers hold the locks their names require.
    bool isReadyLocked(const std::shared_ptr<Builder>& builder);
    bool isIgnoredLocked(const std::shared_ptr<Builder>& builder) const;

    std::unordered_set<std::shared_ptr<Builder>> m_pendingBuilders;
    std::recursive_mutex m_pendingMutex;

    std::unordered_map<std::string, std::shared_ptr<Builder>> m_resolvedIds;
    std::unordered_map<std::shared_ptr<Builder>, std::string> m_builderIds;
    std::unordered_set<std::string> m_ignoredIds;
    mutable std::recursive_mutex m_idsMutex;

    std::unordered_map<std::shared_ptr<Builder>, Dependencies> m_dependencies;
    std::recursive_mutex m_dependenciesMutex;
};

template <class T>
void Registry::requestDependency(std::shared_ptr<Builder> builder, const vek::xstring& id,
                                 std::function<void(std::shared_ptr<T>)> onResolved,
                                 std::function<bool(std::shared_ptr<T>)> onMissing)
{
    Builder::Callback callback;
    if (onResolved) {
        callback = [onResolved = std::move(onResolved)](std::shared_ptr<Builder> resolved) {
            onResolved(std::dynamic_pointer_cast<T>(std::move(resolved)));
        };
    }
    Builder::MissingCallback missingCallback;
    if (onMissing) {
        missingCallback = [onMissing = std::move(onMissing)](std::shared_ptr<Builder> missing) {
            return onMissing(std::dynamic_pointer_cast<T>(std::move(missing)));
        };
    }
    requestDependency(std::move(builder), id, std::move(callback), std::move(missingCallback));
}

} // namespace Builders
} // namespace Loading

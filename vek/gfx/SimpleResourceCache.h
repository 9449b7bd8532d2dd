#pragma once

#include "vek/gfx/CacheKeys.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace vek {

// GPU resources made from sources by a factory, one per source: an entry holds its resource strongly and its
// source weakly, and lives until PurgeDeadKeys finds the source dead. Render thread only: the factory makes GL
// objects and purging may delete them.
template <class OwningKey, class WeakKey, class Resource> class SimpleResourceCache
{
public:
    using Factory = std::function<std::shared_ptr<Resource>(OwningKey const&)>;

    // Throws std::invalid_argument for an empty factory.
    explicit SimpleResourceCache(Factory i_factory) : m_factory(std::move(i_factory))
    {
        if (!m_factory)
            throw std::invalid_argument("i_factory must be a callable function");
    }

    // The resource of the key, made on the first request; a throwing factory stores nothing.
    std::shared_ptr<Resource> FindOrCreate(OwningKey const& i_key)
    {
        StableCacheKeyWrapper<WeakKey> key(i_key);
        auto const found = m_entries.find(key);
        if (found != m_entries.end())
            return found->second;
        std::shared_ptr<Resource> resource = m_factory(i_key);
        m_entries.emplace(std::move(key), resource);
        return resource;
    }

    // Erases the entries whose source died; their resources go unless a caller still holds them.
    void PurgeDeadKeys()
    {
        CacheKeyAlive<WeakKey> const alive;
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            if (alive(entry->first))
                ++entry;
            else
                entry = m_entries.erase(entry);
        }
    }

    std::size_t GetSize() const { return m_entries.size(); }

private:
    Factory m_factory;
    std::unordered_map<StableCacheKeyWrapper<WeakKey>, std::shared_ptr<Resource>, CacheKeyHash<WeakKey>,
                       CacheKeyEqual<WeakKey>>
        m_entries;
};

} // namespace vek

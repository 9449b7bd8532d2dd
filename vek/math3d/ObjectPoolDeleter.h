#pragma once

namespace vek {

// Returns a pooled object's slot to its block once the object's count has reached 0. Callable when both
// the pool and the block are set. The return goes through ReleaseToPool, found by argument-dependent
// lookup: ObjectPool.h has the general one, and the library exports its own for the matrix and quaternion
// pools, so that includers of those headers need not see the pool.
template <typename TObject, typename TPool, typename TBlock> class ObjectPoolDeleter
{
public:
    ObjectPoolDeleter() = default;
    ObjectPoolDeleter(TPool* ip_pool, TBlock* ip_block) : mp_pool(ip_pool), mp_block(ip_block) {}

    explicit operator bool() const { return mp_pool != nullptr && mp_block != nullptr; }

    void operator()(TObject* ip_object) const { ReleaseToPool(mp_pool, ip_object, mp_block); }

    TPool* GetPool() const { return mp_pool; }
    TBlock* GetBlock() const { return mp_block; }

private:
    TPool* mp_pool = nullptr;
    TBlock* mp_block = nullptr;
};

} // namespace vek

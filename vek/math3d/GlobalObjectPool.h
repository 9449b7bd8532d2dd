#pragma once

namespace vek {

template <typename T> class Lazy;

// The process-wide pool of one object type, created on first use and never destroyed, so that handles
// released during exit still reach it. The library defines the instances for its own pools; reading
// m_pool needs Lazy.h.
template <typename TPool> struct GlobalObjectPool
{
    static const Lazy<TPool*> m_pool;
};

} // namespace vek

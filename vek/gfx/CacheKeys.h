#pragma once

#include "vek/gfx/GeometrySource.h"
#include "vek/gfx/TextureReferences.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace vek {

// How the resource caches hash, compare and judge the weak form of a key. Specialised per key kind below.
template <class WeakKey> struct CacheKeyHash;
template <class WeakKey> struct CacheKeyEqual;
template <class WeakKey> struct CacheKeyAlive;

// A weak key with the hash of the owning key it was made from, so an entry whose source died can still be found,
// compared and erased.
template <class WeakKey> class StableCacheKeyWrapper
{
public:
    template <class OwningKey>
    explicit StableCacheKeyWrapper(OwningKey const& i_key) : m_hash(CacheKeyHash<WeakKey>::Compute(i_key)), m_key(i_key)
    {
    }

    std::size_t GetHash() const { return m_hash; }
    WeakKey const& GetKey() const { return m_key; }

private:
    std::size_t m_hash;
    WeakKey m_key;
};

namespace detail {

template <class Pointer> std::size_t AddressHash(Pointer const& ip_source)
{
    return std::hash<typename Pointer::element_type const*>()(ip_source.get());
}

template <class T> bool SameOwner(std::weak_ptr<T> const& i_a, std::weak_ptr<T> const& i_b)
{
    return !i_a.owner_before(i_b) && !i_b.owner_before(i_a);
}

// Texture references: the source's address, plus 1 with mipmapping; equal when both lock to the same source
// and flag (a dead source locks to an empty reference, never equal to a live one).
template <class WeakReference, class OwningReference> struct TextureKeyHash
{
    static std::size_t Compute(OwningReference const& i_key)
    {
        return AddressHash(i_key.GetSource()) + (i_key.UseMipmapping() ? 1 : 0);
    }
    std::size_t operator()(StableCacheKeyWrapper<WeakReference> const& i_key) const { return i_key.GetHash(); }
};

template <class WeakReference, class OwningReference> struct TextureKeyEqual
{
    bool operator()(StableCacheKeyWrapper<WeakReference> const& i_a,
                    StableCacheKeyWrapper<WeakReference> const& i_b) const
    {
        return i_a.GetHash() == i_b.GetHash() && OwningReference(i_a.GetKey()) == OwningReference(i_b.GetKey());
    }
};

template <class WeakReference> struct TextureKeyAlive
{
    bool operator()(StableCacheKeyWrapper<WeakReference> const& i_key) const { return !i_key.GetKey().IsEmpty(); }
};

} // namespace detail

template <>
struct CacheKeyHash<Texture2DReferenceBase<false>>
    : detail::TextureKeyHash<Texture2DReferenceBase<false>, Texture2DReferenceBase<true>>
{
};
template <>
struct CacheKeyEqual<Texture2DReferenceBase<false>>
    : detail::TextureKeyEqual<Texture2DReferenceBase<false>, Texture2DReferenceBase<true>>
{
};
template <> struct CacheKeyAlive<Texture2DReferenceBase<false>> : detail::TextureKeyAlive<Texture2DReferenceBase<false>>
{
};

template <>
struct CacheKeyHash<Texture3DReferenceBase<false>>
    : detail::TextureKeyHash<Texture3DReferenceBase<false>, Texture3DReferenceBase<true>>
{
};
template <>
struct CacheKeyEqual<Texture3DReferenceBase<false>>
    : detail::TextureKeyEqual<Texture3DReferenceBase<false>, Texture3DReferenceBase<true>>
{
};
template <> struct CacheKeyAlive<Texture3DReferenceBase<false>> : detail::TextureKeyAlive<Texture3DReferenceBase<false>>
{
};

// Cube maps: the sum, wrapping, of the positive sides' address hashes; equal when every side has the same owner.
template <> struct CacheKeyHash<CubeMapSourceBase<false>>
{
    static std::size_t Compute(CubeMapSourceBase<true> const& i_key)
    {
        return detail::AddressHash(i_key.GetSourceForSide(CubeMapSide::PositiveX)) +
               detail::AddressHash(i_key.GetSourceForSide(CubeMapSide::PositiveY)) +
               detail::AddressHash(i_key.GetSourceForSide(CubeMapSide::PositiveZ));
    }
    std::size_t operator()(StableCacheKeyWrapper<CubeMapSourceBase<false>> const& i_key) const
    {
        return i_key.GetHash();
    }
};

template <> struct CacheKeyEqual<CubeMapSourceBase<false>>
{
    bool operator()(StableCacheKeyWrapper<CubeMapSourceBase<false>> const& i_a,
                    StableCacheKeyWrapper<CubeMapSourceBase<false>> const& i_b) const
    {
        if (i_a.GetHash() != i_b.GetHash())
            return false;
        for (int side = 0; side < 6; ++side)
            if (!detail::SameOwner(i_a.GetKey().GetStoredSide(side), i_b.GetKey().GetStoredSide(side)))
                return false;
        return true;
    }
};

// Alive only while all six sides are.
template <> struct CacheKeyAlive<CubeMapSourceBase<false>>
{
    bool operator()(StableCacheKeyWrapper<CubeMapSourceBase<false>> const& i_key) const
    {
        for (int side = 0; side < 6; ++side)
            if (i_key.GetKey().GetStoredSide(side).expired())
                return false;
        return true;
    }
};

// Geometry sources: the source's address; equal when both have the same owner.
template <> struct CacheKeyHash<std::weak_ptr<IGeometrySource>>
{
    static std::size_t Compute(std::shared_ptr<IGeometrySource> const& i_key) { return detail::AddressHash(i_key); }
    std::size_t operator()(StableCacheKeyWrapper<std::weak_ptr<IGeometrySource>> const& i_key) const
    {
        return i_key.GetHash();
    }
};

template <> struct CacheKeyEqual<std::weak_ptr<IGeometrySource>>
{
    bool operator()(StableCacheKeyWrapper<std::weak_ptr<IGeometrySource>> const& i_a,
                    StableCacheKeyWrapper<std::weak_ptr<IGeometrySource>> const& i_b) const
    {
        return i_a.GetHash() == i_b.GetHash() && detail::SameOwner(i_a.GetKey(), i_b.GetKey());
    }
};

template <> struct CacheKeyAlive<std::weak_ptr<IGeometrySource>>
{
    bool operator()(StableCacheKeyWrapper<std::weak_ptr<IGeometrySource>> const& i_key) const
    {
        return !i_key.GetKey().expired();
    }
};

} // namespace vek

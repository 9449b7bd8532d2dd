/*
 * Describes what a texture is made from without making one: a source with a mipmapping flag, or
 * the six sides of a cube map. A bool template parameter chooses between shared pointers that keep
 * the sources alive and weak ones that only watch them. Converting constructors lead from either
 * form to the other through ToOwning. Going from weak to shared can yield null, so the result has
 * to be tested before use. Only the owning forms can be compared, and they compare pointers, not
 * image contents.
 */
#pragma once

#include "vek/gfx/IImageSource.h"
#include "vek/gfx/IVolumeSource.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace vek {

// Numbered with the negative side first on each axis, while CubeMapSourceBase stores the positive
// side first. A value of this type is therefore no index into the stored sides; GetSourceForSide
// translates it.
enum class CubeMapSide
{
    NegativeX = 0,
    PositiveX = 1,
    NegativeY = 2,
    PositiveY = 3,
    NegativeZ = 4,
    PositiveZ = 5,
};

namespace detail {

template <class Source, bool Owning>
using SourcePointer = std::conditional_t<Owning, std::shared_ptr<Source>, std::weak_ptr<Source>>;

// Null when the last owner has already gone. Otherwise the result keeps the source alive from here
// on.
template <class Source> std::shared_ptr<Source> ToOwning(std::weak_ptr<Source> const& i_source)
{
    return i_source.lock();
}
// The counterpart for a source that is already owned, so that the converting constructors can call
// ToOwning whichever way they convert; a weak member is then built from the shared pointer
// returned.
template <class Source> std::shared_ptr<Source> ToOwning(std::shared_ptr<Source> const& i_source)
{
    return i_source;
}

// What a texture is made from: a source and the mipmapping flag, owned (Owning) or only observed.
template <class Source, bool Owning> class SourceReference
{
public:
    using Pointer = SourcePointer<Source, Owning>;

    // Leaves an empty reference with mipmapping off, the one way besides conversion to get an
    // empty owning reference without an exception.
    SourceReference() = default;
    SourceReference(Pointer ip_source, bool i_use_mipmapping)
        : mp_source(std::move(ip_source)), m_useMipmapping(i_use_mipmapping)
    {
        // Only the owning form rejects null; a weak pointer may expire at any later time, so a
        // check here would promise nothing.
        if constexpr (Owning) {
            if (!mp_source)
                throw std::invalid_argument("ip_source cannot be null");
        }
    }
    // An expired weak source gives an empty owning reference, without error.
    template <bool OtherOwning, class = std::enable_if_t<OtherOwning != Owning>>
    SourceReference(SourceReference<Source, OtherOwning> const& i_other)
        : mp_source(ToOwning(i_other.GetSource())), m_useMipmapping(i_other.UseMipmapping())
    {
    }

    Pointer const& GetSource() const { return mp_source; }
    bool UseMipmapping() const { return m_useMipmapping; }
    // For the observing form a false answer can be outdated at once if another owner lets go.
    // Convert to the owning form first and test that one.
    bool IsEmpty() const
    {
        if constexpr (Owning)
            return !mp_source;
        else
            return mp_source.expired();
    }

    // Offered for the owning form only, as std::weak_ptr has no equality operator. The same source
    // with mipmapping on and off counts as two different references, and two empty ones with equal
    // flags are equal.
    template <bool O = Owning, class = std::enable_if_t<O>> bool operator==(SourceReference const& i_other) const
    {
        return mp_source == i_other.mp_source && m_useMipmapping == i_other.m_useMipmapping;
    }
    template <bool O = Owning, class = std::enable_if_t<O>> bool operator!=(SourceReference const& i_other) const
    {
        return !(*this == i_other);
    }

private:
    Pointer mp_source;
    bool m_useMipmapping = false;
};

} // namespace detail

template <bool Owning> class Texture2DReferenceBase : public detail::SourceReference<IImageSource, Owning>
{
    using Base = detail::SourceReference<IImageSource, Owning>;

public:
    using Base::Base;
    // Has to be declared: the converting template below suppresses the implicit default
    // constructor, and inheriting constructors does not bring one in.
    Texture2DReferenceBase() = default;
    template <bool OtherOwning, class = std::enable_if_t<OtherOwning != Owning>>
    Texture2DReferenceBase(Texture2DReferenceBase<OtherOwning> const& i_other) : Base(i_other)
    {
    }

    typename Base::Pointer const& GetImageSource() const { return Base::GetSource(); }
};

template <bool Owning> class Texture3DReferenceBase : public detail::SourceReference<IVolumeSource, Owning>
{
    using Base = detail::SourceReference<IVolumeSource, Owning>;

public:
    using Base::Base;
    Texture3DReferenceBase() = default;
    template <bool OtherOwning, class = std::enable_if_t<OtherOwning != Owning>>
    Texture3DReferenceBase(Texture3DReferenceBase<OtherOwning> const& i_other) : Base(i_other)
    {
    }

    typename Base::Pointer const& GetVolumeSource() const { return Base::GetSource(); }
};

// The six sides of a cube map, owned (Owning) or only observed.
template <bool Owning> class CubeMapSourceBase
{
public:
    using Pointer = detail::SourcePointer<IImageSource, Owning>;

    // The order of the parameters is the storage order: positive before negative, X then Y then Z.
    CubeMapSourceBase(Pointer ip_positive_x, Pointer ip_negative_x, Pointer ip_positive_y, Pointer ip_negative_y,
                      Pointer ip_positive_z, Pointer ip_negative_z)
        : m_sides{std::move(ip_positive_x), std::move(ip_negative_x), std::move(ip_positive_y),
                  std::move(ip_negative_y), std::move(ip_positive_z), std::move(ip_negative_z)}
    {
        if constexpr (Owning) {
            for (auto const& p_side : m_sides)
                if (!p_side)
                    throw std::invalid_argument("CubeMapSource side image sources cannot be null");
        }
    }
    // Locking an expired side gives a null side, without error.
    template <bool OtherOwning, class = std::enable_if_t<OtherOwning != Owning>>
    CubeMapSourceBase(CubeMapSourceBase<OtherOwning> const& i_other)
    {
        // Copies by stored index, so both forms keep the same order. Each side is locked on its
        // own, so some can be null while others are alive.
        for (int i = 0; i < 6; ++i)
            m_sides[i] = detail::ToOwning(i_other.GetStoredSide(i));
    }

    Pointer const& GetSourceForSide(CubeMapSide i_side) const
    {
        // Stored positive first for each axis.
        static int const c_fields[] = {1, 0, 3, 2, 5, 4};
        // As unsigned, a negative value becomes a very large one, so the single test below catches
        // both ends of the range.
        auto const side = static_cast<unsigned>(i_side);
        if (side > 5)
            throw std::runtime_error("unexpected value for i_side");
        // NegativeX is 0 and picks field 1, the second constructor argument; PositiveZ is 5 and
        // picks field 4, the fifth.
        return m_sides[c_fields[side]];
    }
    // Takes a storage index from 0 to 5, not a CubeMapSide value: 0 is positive X here. The index
    // is not checked.
    Pointer const& GetStoredSide(int i_field) const { return m_sides[i_field]; }

    template <bool O = Owning, class = std::enable_if_t<O>> bool operator==(CubeMapSourceBase const& i_other) const
    {
        // Compares side by side, so the same six images in another order make a different cube
        // map.
        for (int i = 0; i < 6; ++i)
            if (m_sides[i] != i_other.m_sides[i])
                return false;
        return true;
    }
    template <bool O = Owning, class = std::enable_if_t<O>> bool operator!=(CubeMapSourceBase const& i_other) const
    {
        return !(*this == i_other);
    }

private:
    Pointer m_sides[6];
};

} // namespace vek

#pragma once

#include "VekCrypto/Sha256Hash.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace vek {

// A SHA-256 based id typed by the kind of object it names, so fragment ids and revision ids cannot be mixed.
template <typename T> class HashBasedObjectId
{
public:
    HashBasedObjectId() = default;
    explicit HashBasedObjectId(const Sha256Hash& i_hash) : m_hash(i_hash) {}

    const Sha256Hash& GetHash() const { return m_hash; }
    std::string ToString() const { return m_hash.ToString(); }

    bool operator==(const HashBasedObjectId& i_other) const { return m_hash == i_other.m_hash; }
    bool operator!=(const HashBasedObjectId& i_other) const { return m_hash != i_other.m_hash; }

private:
    Sha256Hash m_hash;
};

template <typename T> std::ostream& operator<<(std::ostream& io_stream, const HashBasedObjectId<T>& i_id)
{
    return io_stream << i_id.GetHash();
}

class Fragment;
class ProjectRevision;

using FragmentId = HashBasedObjectId<Fragment>;
using ProjectRevisionId = HashBasedObjectId<ProjectRevision>;

} // namespace vek

namespace std {
template <typename T> struct hash<vek::HashBasedObjectId<T>>
{
    std::size_t operator()(const vek::HashBasedObjectId<T>& i_id) const noexcept
    {
        return std::hash<vek::Sha256Hash>()(i_id.GetHash());
    }
};
} // namespace std

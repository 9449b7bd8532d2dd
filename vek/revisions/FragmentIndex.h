#pragma once

#include "vek/revisions/HashBasedObjectId.h"

#include "VekRevisionsExport.h"

#include <iosfwd>
#include <map>
#include <string>

namespace vek {

// The fragments of one saved state by name, in byte-wise name order.
class VEKREVISIONS_EXPORT FragmentIndex
{
public:
    using Entries = std::map<std::string, FragmentId>;
    using const_iterator = Entries::const_iterator;

    FragmentIndex() = default;
    FragmentIndex(const FragmentIndex&) = default;
    FragmentIndex(FragmentIndex&& io_other) noexcept : m_entries(std::move(io_other.m_entries))
    {
        io_other.m_entries.clear();
    }
    FragmentIndex& operator=(FragmentIndex i_other) noexcept
    {
        m_entries.swap(i_other.m_entries);
        return *this;
    }

    // The same id again changes nothing; another id for a name in use throws std::logic_error.
    void SetNamedFragmentId(std::string i_name, const FragmentId& i_id);
    void RemoveNamedFragmentId(const std::string& i_name);
    // Throws std::invalid_argument when the name is absent.
    FragmentId GetFragmentIdByName(const std::string& i_name) const;
    bool HasFragmentIdByName(const std::string& i_name) const;
    bool IsEmpty() const { return m_entries.empty(); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    bool operator==(const FragmentIndex& i_other) const { return m_entries == i_other.m_entries; }
    bool operator!=(const FragmentIndex& i_other) const { return !(*this == i_other); }

private:
    Entries m_entries;
};

VEKREVISIONS_EXPORT std::ostream& operator<<(std::ostream& io_stream, const FragmentIndex& i_index);

} // namespace vek

/*
 * Maps names to fragment ids in a sorted map in which a name in use cannot silently change its id.
 * To point a name at another id, remove it first and then set it again.
 */
#include "vek/revisions/FragmentIndex.h"

#include <ostream>
#include <stdexcept>

namespace vek {

void FragmentIndex::SetNamedFragmentId(std::string i_name, const FragmentId& i_id)
{
    // emplace leaves an existing entry alone and returns its position, so one lookup serves both
    // the insert and the comparison with the id already there.
    const auto inserted = m_entries.emplace(std::move(i_name), i_id);
    if (!inserted.second && inserted.first->second != i_id) {
        throw std::logic_error("Attempt to overwrite fragment id for name in use.");
    }
}

void FragmentIndex::RemoveNamedFragmentId(const std::string& i_name)
{
    // Removing an absent name does nothing.
    m_entries.erase(i_name);
}

FragmentId FragmentIndex::GetFragmentIdByName(const std::string& i_name) const
{
    const auto found = m_entries.find(i_name);
    if (found == m_entries.end()) {
        throw std::invalid_argument("No fragment id by that name");
    }
    return found->second;
}

bool FragmentIndex::HasFragmentIdByName(const std::string& i_name) const
{
    return m_entries.count(i_name) > 0;
}

std::ostream& operator<<(std::ostream& io_stream, const FragmentIndex& i_index)
{
    // An empty index prints as "FragmentIndex { }" on one line.
    io_stream << "FragmentIndex {";
    if (!i_index.IsEmpty()) {
        io_stream << "\n";
        for (const auto& entry : i_index) {
            io_stream << entry.first << ": " << entry.second << ";\n";
        }
    }
    return io_stream << " }";
}

} // namespace vek

/*
 * Keeps variable definitions in a vector sorted by name, so that lookups are binary searches and
 * whole-set operations are single passes over two sorted ranges. Add and Merge both preserve the
 * order and refuse a name that is already there with another type. LowerBound, NameLess and the
 * compare call in ConflictsWith must agree on one ordering, or searches and merges go astray.
 */
#include "vek/gfx/Internal/shaders/VariableDefinitionSet.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace vek {
namespace shaders {

namespace {

// std::string compares its bytes as unsigned char, which is the order the declarations are written in.
bool NameLess(VariableDefinition const& i_left, VariableDefinition const& i_right)
{
    return i_left.GetName() < i_right.GetName();
}

} // namespace

// Gives the first definition whose name is not less than i_name, possibly end(). Callers must
// still compare the name to know whether it was found.
VariableDefinitionSet::const_iterator VariableDefinitionSet::LowerBound(std::string const& i_name) const
{
    return std::lower_bound(
        m_definitions.begin(), m_definitions.end(), i_name,
        [](VariableDefinition const& i_element, std::string const& i_key) { return i_element.GetName() < i_key; });
}

void VariableDefinitionSet::Add(VariableDefinition const& i_definition)
{
    auto const found = LowerBound(i_definition.GetName());
    if (found != m_definitions.end() && found->GetName() == i_definition.GetName()) {
        // Types also differ by precision or array size alone: highp vec3 against mediump vec3 is a
        // conflict.
        if (found->GetType() != i_definition.GetType())
            throw std::runtime_error("attempt to add conflicting variable definition to set");
        return;
    }
    // found is the first larger name or end(), so inserting before it keeps the order. Iterators
    // handed out earlier may become invalid.
    m_definitions.insert(found, i_definition);
}

void VariableDefinitionSet::Add(VariableType const& i_type, std::string const& i_name)
{
    Add(VariableDefinition(i_type, i_name));
}

void VariableDefinitionSet::Merge(VariableDefinitionSet const& i_other)
{
    if (ConflictsWith(i_other))
        throw std::runtime_error("attempt to merge with conflicting definition set");
    // Built aside, so that a failure on the way leaves the set as it was.
    std::vector<VariableDefinition> merged;
    merged.reserve(m_definitions.size() + i_other.m_definitions.size());
    // Equal names end up side by side, which the removal of duplicates below relies on: {A, C} and
    // {B, C} give A, B, C, C and then A, B, C.
    std::merge(m_definitions.begin(), m_definitions.end(), i_other.m_definitions.begin(), i_other.m_definitions.end(),
               std::back_inserter(merged), NameLess);
    // Without conflicts, equal names mean equal definitions.
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    m_definitions.swap(merged);
}

bool VariableDefinitionSet::ConflictsWith(VariableDefinition const& i_definition) const
{
    auto const found = LowerBound(i_definition.GetName());
    return found != m_definitions.end() && found->GetName() == i_definition.GetName() &&
           found->GetType() != i_definition.GetType();
}

// Advances whichever side has the smaller name and compares types when the names meet. Once one
// side ends, the names left on the other have no counterpart and cannot conflict.
bool VariableDefinitionSet::ConflictsWith(VariableDefinitionSet const& i_other) const
{
    auto mine = m_definitions.begin();
    auto theirs = i_other.m_definitions.begin();
    while (mine != m_definitions.end() && theirs != i_other.m_definitions.end()) {
        int const order = mine->GetName().compare(theirs->GetName());
        if (order < 0)
            ++mine;
        else if (order > 0)
            ++theirs;
        else {
            if (mine->GetType() != theirs->GetType())
                return true;
            ++mine;
            ++theirs;
        }
    }
    return false;
}

bool VariableDefinitionSet::IsSubsetOf(VariableDefinitionSet const& i_other) const
{
    auto theirs = i_other.m_definitions.begin();
    for (VariableDefinition const& definition : m_definitions) {
        // theirs never has to move back, because the next definition has a larger name. An empty
        // set skips the loop and is a subset of every set.
        while (theirs != i_other.m_definitions.end() && theirs->GetName() < definition.GetName())
            ++theirs;
        if (theirs == i_other.m_definitions.end() || theirs->GetName() != definition.GetName())
            return false;
    }
    return true;
}

} // namespace shaders
} // namespace vek

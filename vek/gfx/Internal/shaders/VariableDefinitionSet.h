#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Internal/shaders/VariableDefinition.h"

#include <string>
#include <vector>

namespace vek {
namespace shaders {

// The variables one stage declares: at most one definition per name, kept in byte order of the names
// ("ModelViewNormals" before "ModelViewProjection", every upper-case letter before any lower-case one), which is
// the order every declaration list is written in. A failed Add or Merge leaves the set as it was.
class VEKGFX_EXPORT VariableDefinitionSet
{
public:
    using const_iterator = std::vector<VariableDefinition>::const_iterator;

    // An equal definition already present changes nothing; another type under the same name throws
    // std::runtime_error.
    void Add(VariableDefinition const& i_definition);
    void Add(VariableType const& i_type, std::string const& i_name);
    // Throws std::runtime_error when some name has another type in i_other.
    void Merge(VariableDefinitionSet const& i_other);

    // True when a name is present on both sides with types that differ.
    bool ConflictsWith(VariableDefinition const& i_definition) const;
    bool ConflictsWith(VariableDefinitionSet const& i_other) const;
    // Compares names only: a name present in i_other with another type still counts as contained.
    bool IsSubsetOf(VariableDefinitionSet const& i_other) const;

    const_iterator begin() const { return m_definitions.begin(); }
    const_iterator end() const { return m_definitions.end(); }

private:
    const_iterator LowerBound(std::string const& i_name) const;

    std::vector<VariableDefinition> m_definitions;
};

} // namespace shaders
} // namespace vek

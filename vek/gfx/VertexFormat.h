#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/VertexAttribute.h"

#include <cstddef>
#include <vector>

namespace vek {

// The interleaved layout of one vertex: the attributes in order, their flags and the stride. Built from
// flags the attributes follow value order; built from a list they keep its order.
class VEKGFX_EXPORT VertexFormat
{
public:
    VertexFormat() = default;
    explicit VertexFormat(Flags<VertexAttribute> i_attributes);
    explicit VertexFormat(std::vector<VertexAttribute> i_attributes);

    // The stride in bytes.
    std::size_t GetSize() const { return m_size; }
    // Throws std::invalid_argument for an unknown attribute.
    static std::size_t GetSize(VertexAttribute i_attribute);
    static std::size_t CalculateSize(std::vector<VertexAttribute> const& i_attributes);
    // Throws std::invalid_argument for an attribute not in the format.
    std::size_t GetOffset(VertexAttribute i_attribute) const;
    std::size_t GetAttributeCount() const { return m_attributes.size(); }
    std::vector<VertexAttribute>::const_iterator BeginAttributes() const { return m_attributes.begin(); }
    std::vector<VertexAttribute>::const_iterator EndAttributes() const { return m_attributes.end(); }
    Flags<VertexAttribute> GetAttributes() const { return m_flags; }
    bool HasAttribute(VertexAttribute i_attribute) const { return IsSubset(i_attribute, m_flags); }

private:
    std::vector<VertexAttribute> m_attributes;
    Flags<VertexAttribute> m_flags;
    std::size_t m_size = 0;
};

} // namespace vek

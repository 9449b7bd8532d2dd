/*
 * Describes how the attributes of one vertex lie packed in memory, without padding. Both
 * constructors fill the ordered list, the flags and the total size together; offsets are worked
 * out from the list on request.
 */
#include "vek/gfx/VertexFormat.h"

#include <algorithm>
#include <stdexcept>

namespace vek {

VertexFormat::VertexFormat(Flags<VertexAttribute> i_attributes)
{
    ForEachVertexAttribute::In(i_attributes,
                               [this](VertexAttribute i_attribute) { m_attributes.push_back(i_attribute); });
    // 31 is the sum of the five attribute values; the mask drops other bits, which the visitor
    // skips too, so flags and list agree.
    m_flags = i_attributes & Flags<VertexAttribute>(31u);
    m_size = CalculateSize(m_attributes);
}

// Keeps the caller's order, which sets the offsets. A repeated attribute counts twice in the size,
// and an unknown one throws.
VertexFormat::VertexFormat(std::vector<VertexAttribute> i_attributes) : m_attributes(std::move(i_attributes))
{
    for (VertexAttribute const attribute : m_attributes)
        m_flags |= attribute;
    m_size = CalculateSize(m_attributes);
}

std::size_t VertexFormat::GetSize(VertexAttribute i_attribute)
{
    switch (i_attribute) {
    case VertexAttribute::Position3D:
    case VertexAttribute::Normal:
        return 12;
    case VertexAttribute::TextureCoords2D:
        return 8;
    case VertexAttribute::VertexColor:
    case VertexAttribute::VertexScalar:
        return 4;
    }
    throw std::invalid_argument("attempt to get size of unknown vertex attribute");
}

std::size_t VertexFormat::CalculateSize(std::vector<VertexAttribute> const& i_attributes)
{
    std::size_t size = 0;
    for (VertexAttribute const attribute : i_attributes)
        size += GetSize(attribute);
    return size;
}

std::size_t VertexFormat::GetOffset(VertexAttribute i_attribute) const
{
    auto const found = std::find(m_attributes.begin(), m_attributes.end(), i_attribute);
    if (found == m_attributes.end())
        throw std::invalid_argument("i_attribute is not part of this vertex format");
    // Sums the sizes before the attribute: after Position3D and Normal, TextureCoords2D starts at
    // 24.
    std::size_t offset = 0;
    for (auto attribute = m_attributes.begin(); attribute != found; ++attribute)
        offset += GetSize(*attribute);
    return offset;
}

} // namespace vek

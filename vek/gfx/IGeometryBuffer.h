#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/IDeviceResource.h"
#include "vek/gfx/VertexAttribute.h"
#include "vek/math3d/Rect.h"

#include <cstddef>

namespace vek {

class IGeometrySource;
class VertexFormat;

// Geometry in GL memory, ready to draw with the current program and state.
class VEKGFX_EXPORT IGeometryBuffer : public IDeviceResource
{
public:
    ~IGeometryBuffer() override = default;

    virtual GeometryType GetGeometryType() const = 0;
    // Replaces the contents with the given attributes of the source.
    virtual void Load(IGeometrySource const& i_source, Flags<VertexAttribute> i_attributes) = 0;
    virtual std::size_t GetPrimitiveCount() const = 0;
    virtual VertexFormat const& GetVertexFormat() const = 0;
    virtual Rect<float, 3> GetBounds() const = 0;

    // Draws the buffer; the program in use reads i_requiredAttributes at locations 0, 1, ... in value order.
    static void Send(IGeometryBuffer const& i_buffer, Flags<VertexAttribute> i_requiredAttributes)
    {
        i_buffer.Send(i_requiredAttributes);
    }

protected:
    virtual void Send(Flags<VertexAttribute> i_requiredAttributes) const = 0;
};

} // namespace vek

#pragma once

#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/VertexFormat.h"

#include <memory>

namespace VekGfxTests {

// A geometry buffer that never reaches GL, for records and nodes that only hold one.
class StubGeometryBuffer : public vek::IGeometryBuffer
{
public:
    std::shared_ptr<vek::Device> GetDevice() const override { return nullptr; }
    vek::GeometryType GetGeometryType() const override { return vek::GeometryType::Triangles; }
    void Load(vek::IGeometrySource const&, vek::Flags<vek::VertexAttribute>) override {}
    std::size_t GetPrimitiveCount() const override { return 0; }
    vek::VertexFormat const& GetVertexFormat() const override { return m_format; }
    vek::Rect<float, 3> GetBounds() const override { return vek::Rect<float, 3>(); }

protected:
    void Send(vek::Flags<vek::VertexAttribute>) const override {}

private:
    vek::VertexFormat m_format;
};

} // namespace VekGfxTests

#pragma once

#include "vek/gfx/VertexAttribute.h"

// One-letter names of the vertex attributes, for the attribute lists the tests write out; the tests take them
// with using-declarations, which may repeat where test units are compiled together.
namespace VekGfxTests {

constexpr vek::VertexAttribute P = vek::VertexAttribute::Position3D;
constexpr vek::VertexAttribute N = vek::VertexAttribute::Normal;
constexpr vek::VertexAttribute T = vek::VertexAttribute::TextureCoords2D;
constexpr vek::VertexAttribute C = vek::VertexAttribute::VertexColor;
constexpr vek::VertexAttribute S = vek::VertexAttribute::VertexScalar;

} // namespace VekGfxTests

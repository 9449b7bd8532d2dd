#pragma once

#include "vek/gfx/Color.h"
#include "vek/gfxgeometry/internal/RenderLayerContainer.h"
#include "vek/math3d/Vector.h"

#include <array>

namespace vek {

// Render layers with three values per triangle, one per corner in the triangle's corner order, so that a vertex
// may carry different values in the triangles that meet at it (flat shading, sharp edges). Threads: filled on
// one thread, then only read.
class TIRenderLayerContainer
    : public Internal::RenderLayerContainer<std::array<Vector<float, 3>, 3>, std::array<Color, 3>,
                                            std::array<Vector<float, 2>, 3>, std::array<float, 3>>
{
public:
    using RenderLayerContainer::RenderLayerContainer;
};

} // namespace vek

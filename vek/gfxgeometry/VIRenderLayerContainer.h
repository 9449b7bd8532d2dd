#pragma once

#include "vek/gfx/Color.h"
#include "vek/gfxgeometry/internal/RenderLayerContainer.h"
#include "vek/math3d/Vector.h"

namespace vek {

// Render layers with one value per mesh vertex (per point of a polyline): a vertex shared by several triangles
// has one normal, one colour, and so on. Layer sizes are the creator's to keep; the sources compare them with
// the mesh before they write. Threads: filled on one thread, then only read.
class VIRenderLayerContainer : public Internal::RenderLayerContainer<Vector<float, 3>, Color, Vector<float, 2>, float>
{
public:
    using RenderLayerContainer::RenderLayerContainer;
};

} // namespace vek

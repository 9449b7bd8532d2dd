/*
 * Loads a full-screen quad through the buffer interface, with the positions and texture
 * coordinates a pass needs to sample its off-screen buffer.
 */
#include "vek/gfx/Internal/RenderPassSupport.h"

#include "vek/gfx/IGeometryBuffer.h"
#include "vek/gfx/QuadTriangleSource.h"

namespace vek {

void LoadFullscreenQuad(IGeometryBuffer& io_quad, SizePixels const& i_working, SizePixels const& i_allocation)
{
    io_quad.Load(*QuadTriangleSource::CreateFullscreen(i_working, i_allocation),
                 VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
}

} // namespace vek

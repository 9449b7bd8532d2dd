/*
 * Resizes a pass's off-screen texture and loads the quad that draws it. Both take the same working
 * and allocation sizes, because the quad's texture coordinates depend on their ratio.
 */
#include "vek/gfx/Internal/OffscreenBuffers.h"

#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/Texture2D.h"

#include <stdexcept>

namespace vek {

void ResizeOffscreenTexture(Texture2D& io_texture, SizePixels const& i_working, SizePixels const& i_allocation)
{
    // Turns the false of a failed resize into an exception.
    if (!io_texture.Resize(i_working, i_allocation))
        throw std::runtime_error("Texture2D allocation failed!");
}

void LoadFullscreenQuad(GeometryBuffer& io_quad, SizePixels const& i_working, SizePixels const& i_allocation)
{
    io_quad.Load(*QuadTriangleSource::CreateFullscreen(i_working, i_allocation),
                 VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
}

} // namespace vek

#pragma once

#include "VekGfxExport.h"

#include <VekUtility/SizePixels.h>

#include <memory>

namespace vek {

class GeometryBuffer;
class ITexture2D;
class RenderContext;
class TextureDrawingProgram;

// Draws a 2D texture over the whole viewport of the bound frame buffer. Its quad and program belong to the
// render context it is bound to; the quad is rebuilt only when the texture's sizes change. GL thread only.
class VEKGFX_EXPORT TextureCopier
{
public:
    explicit TextureCopier(std::shared_ptr<RenderContext> ip_render_context);
    // Releases the GL objects with their context current.
    ~TextureCopier();
    TextureCopier(TextureCopier const&) = delete;
    TextureCopier& operator=(TextureCopier const&) = delete;

    // Drops the objects of the former context (null allowed).
    void SetRenderContext(std::shared_ptr<RenderContext> ip_render_context);
    std::shared_ptr<RenderContext> GetRenderContext() const { return mp_render_context; }

    // Throws std::invalid_argument for a null texture, std::domain_error without a render context and
    // std::logic_error for a texture of another device, each before drawing anything.
    void Copy(std::shared_ptr<ITexture2D> ip_source_texture);

private:
    std::shared_ptr<RenderContext> mp_render_context;
    std::shared_ptr<GeometryBuffer> mp_quad;
    std::shared_ptr<TextureDrawingProgram> mp_program;
    SizePixels m_working_size;
    SizePixels m_allocation_size;
};

} // namespace vek

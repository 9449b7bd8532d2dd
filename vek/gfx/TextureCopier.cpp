/*
 * Draws a texture through a quad and a program that are made on the first Copy and kept for later
 * ones. Copy checks its texture and context, reloads the quad if either texture size has changed,
 * then runs the program. Changing the render context drops quad, program and remembered sizes
 * together, and destruction is the same step with a null context.
 */
#include "vek/gfx/TextureCopier.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/ITexture.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/TextureDrawingProgram.h"

#include <stdexcept>
#include <utility>

namespace vek {

TextureCopier::TextureCopier(std::shared_ptr<RenderContext> ip_render_context)
    : mp_render_context(std::move(ip_render_context))
{
}

TextureCopier::~TextureCopier()
{
    // An exception leaving a destructor would end the process, so it stops here.
    try {
        SetRenderContext(nullptr);
    } catch (...) {
        // A context that cannot be made current any more leaves nothing to release properly.
    }
}

void TextureCopier::SetRenderContext(std::shared_ptr<RenderContext> ip_render_context)
{
    // Also covers null for null, so destroying a copier without a context does nothing.
    if (ip_render_context == mp_render_context)
        return;
    if (mp_render_context) {
        // Makes the old context current while its objects go; the scope closes before the old
        // context itself is let go below.
        ScopedContextUser const user(mp_render_context->GetDevice()->GetContext());
        mp_quad.reset();
        mp_program.reset();
        // Cleared with the quad, so that a new, still empty quad is loaded even if the next
        // texture has the sizes of the last one.
        m_working_size = SizePixels();
        m_allocation_size = SizePixels();
    }
    mp_render_context = std::move(ip_render_context);
}

void TextureCopier::Copy(std::shared_ptr<ITexture2D> ip_source_texture)
{
    if (!ip_source_texture)
        throw std::invalid_argument("ip_source_texture cannot be null");
    if (!mp_render_context)
        throw std::domain_error("TextureCopier cannot copy without a RenderContext");
    std::shared_ptr<Device> const p_device = mp_render_context->GetDevice();
    if (ip_source_texture->GetDevice() != p_device)
        throw std::logic_error("ip_source_texture exists on a different device than TextureCopier's RenderContext");

    if (!mp_quad)
        mp_quad = GeometryBuffer::Create(p_device, GeometryType::Triangles);
    if (!mp_program)
        mp_program = mp_render_context->GetResources()->GetProgramCache().GetProgram<TextureDrawingProgram>();
    SizePixels const working = ip_source_texture->GetWorkingSize();
    SizePixels const allocation = ip_source_texture->GetAllocationSize();
    // Both sizes count: 800x600 used out of 1024x1024 and 800x600 out of 800x600 need different
    // quads.
    if (!(working == m_working_size) || !(allocation == m_allocation_size)) {
        mp_quad->Load(*QuadTriangleSource::CreateFullscreen(working, allocation),
                      VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
        // Noted only after Load, so if it throws, another Copy of this texture tries again.
        m_working_size = working;
        m_allocation_size = allocation;
    }
    mp_program->Run(mp_quad, std::move(ip_source_texture));
}

} // namespace vek

/*
 * Softens edges in two passes, one per axis, that share a single edge texture. In each pass the
 * edge finder writes edge strengths into that texture, then the weighted blur reads them and is
 * blended onto the target. The first pass also lays down the plain copy of the source that both
 * blurs are blended over. PrepareResources has to run before the passes, as it supplies the quad,
 * programs, edge buffer and copier context they use.
 */
#include "vek/gfx/DLAAPostProcessor.h"

#include "vek/gfx/Device.h"
#include "vek/gfx/EdgeFindingProgram.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GaussianBlurProgram.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"

#include <stdexcept>

namespace vek {

namespace {

constexpr float c_edgeThreshold = 0.1f;
constexpr float c_edgeMaximum = 0.25f;
// Passed to the program cache as the argument of GaussianBlurProgram, so it selects which blur
// program is used.
constexpr int c_dLAAPostProcessorBlurRadius = 2;
constexpr float c_blurScale = 1.0f;
// The blur's alpha is the edge strength: blur x e + copy x (1 - e), the copy's alpha kept.
BlendFunc const c_blendByEdgeStrength{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE};

} // namespace

std::shared_ptr<DLAAPostProcessor> DLAAPostProcessor::Create()
{
    return std::make_shared<DLAAPostProcessor>();
}

// The copier starts without a render context; PrepareResources hands it one before the first copy.
DLAAPostProcessor::DLAAPostProcessor() : m_textureCopier(nullptr) {}

DLAAPostProcessor::~DLAAPostProcessor() = default;

void DLAAPostProcessor::CheckedRun(std::shared_ptr<ITexture2D> ip_texture, std::shared_ptr<IFrameBuffer> ip_target_fb)
{
    std::shared_ptr<Device> const p_device = GetRenderContext()->GetDevice();
    PrepareResources(ip_texture->GetWorkingSize(), ip_texture->GetAllocationSize());
    ContextState& state = *p_device->GetContextState();
    // Stays in force for all four blocks below, so depth values in the target cannot reject the
    // full-screen quad.
    auto const depthTest = state::CreateScopedState(state.DepthTest, false);
    std::shared_ptr<IFrameBuffer> const p_edges = mp_edgeFrameBuffer;

    {
        auto const target = state::CreateScopedState(p_device->FrameBuffers, p_edges);
        p_device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
        mp_edgeFindingProgram->Run(mp_quad, ip_texture, 1.0f, 0.0f, c_edgeThreshold, c_edgeMaximum);
    }
    {
        auto const target = state::CreateScopedState(p_device->FrameBuffers, ip_target_fb);
        // The copy must come before blending is switched on, otherwise it would mix with what the
        // target held. After it, a blur of 0.8 over a copy of 0.4 at strength 0.25 gives 0.8 x
        // 0.25 + 0.4 x 0.75 = 0.5.
        m_textureCopier.Copy(ip_texture);
        auto const blendFunction = state::CreateScopedState(state.BlendFunction, c_blendByEdgeStrength);
        auto const blend = state::CreateScopedState(state.Blend, true);
        mp_blurProgram->RunWeighted(mp_quad, ip_texture, mp_edgeTexture, 0.0f, 1.0f, c_blurScale);
    }
    {
        auto const target = state::CreateScopedState(p_device->FrameBuffers, p_edges);
        // The edge texture is reused, so the first axis's strengths are cleared before the other
        // axis is written.
        p_device->Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
        mp_edgeFindingProgram->Run(mp_quad, ip_texture, 0.0f, 1.0f, c_edgeThreshold, c_edgeMaximum);
    }
    {
        auto const blendFunction = state::CreateScopedState(state.BlendFunction, c_blendByEdgeStrength);
        auto const blend = state::CreateScopedState(state.Blend, true);
        auto const target = state::CreateScopedState(p_device->FrameBuffers, ip_target_fb);
        // No copy is made in this pass: it would wipe out the first blur, which this one is
        // blended over.
        mp_blurProgram->RunWeighted(mp_quad, ip_texture, mp_edgeTexture, 1.0f, 0.0f, c_blurScale);
    }
    // The strengths are rewritten on every run, so nothing needs to survive in the edge buffer.
    mp_edgeFrameBuffer->DiscardContents(true, true, true);
}

void DLAAPostProcessor::PurgeResources()
{
    mp_quad.reset();
    mp_edgeFrameBuffer.reset();
    mp_edgeTexture.reset();
    mp_edgeFindingProgram.reset();
    mp_blurProgram.reset();
    m_textureCopier.SetRenderContext(nullptr);
    // Resetting the sizes makes the next PrepareResources load the new quad. If they were kept, a
    // source of unchanged size would skip that load and be drawn with an empty quad.
    m_preparedWorkingSize = SizePixels();
    m_preparedAllocationSize = SizePixels();
}

void DLAAPostProcessor::PrepareResources(SizePixels i_working_size, SizePixels i_allocation_size)
{
    std::shared_ptr<RenderContext> const p_context = GetRenderContext();
    if (!p_context)
        throw std::domain_error("DLAAPostProcessor needs a RenderContext");
    m_textureCopier.SetRenderContext(p_context);
    std::shared_ptr<Device> const p_device = p_context->GetDevice();
    if (!mp_quad) {
        mp_quad = GeometryBuffer::Create(p_device, GeometryType::Triangles);
        ProgramCache& programs = p_context->GetResources()->GetProgramCache();
        mp_edgeFindingProgram = programs.GetProgram<EdgeFindingProgram>();
        mp_blurProgram = programs.GetProgram<GaussianBlurProgram>(c_dLAAPostProcessorBlurRadius);
    }
    if (!mp_edgeFrameBuffer) {
        mp_edgeTexture = Texture2D::Create(p_device, i_working_size, i_allocation_size, KnownPixelFormat::R8);
        mp_edgeFrameBuffer = FrameBuffer::Create(p_device);
        mp_edgeFrameBuffer->SetColorAttachment(mp_edgeTexture);
    }
    // Either size alone triggers this: an 800x600 image whose allocation grows to 1024x1024 needs
    // a new quad although its working size is the same.
    if (m_preparedWorkingSize != i_working_size || m_preparedAllocationSize != i_allocation_size) {
        mp_quad->Load(*QuadTriangleSource::CreateFullscreen(i_working_size, i_allocation_size),
                      VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
        if (!mp_edgeTexture->Resize(i_working_size, i_allocation_size))
            throw std::runtime_error("DLAA edge texture could not be resized");
    }
    // Recorded only once the load and resize have succeeded, so a run after a failed resize tries
    // again.
    m_preparedWorkingSize = i_working_size;
    m_preparedAllocationSize = i_allocation_size;
}

} // namespace vek

/*
 * Turns the queued teeth into a blurred thickness map and then shades them with it on the caller's
 * frame buffer. Draw takes the queue, lets PrepareResources fit the buffers to the target, and
 * runs back-face depth, thickness, two blur passes and the final shading in that order, each
 * reading what the one before wrote. The thickness and blur frame buffers share one depth-stencil
 * buffer, which carries the teeth's pixel marks from the thickness pass into the blur. Scoped
 * states undo each pass's settings at the end of its block, which brings the caller's frame buffer
 * back for the shading.
 */
#include "vek/gfx/TeethDrawingStrategy.h"

#include "vek/gfx/CalculateThicknessProgram.h"
#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GaussianBlurProgram.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/RenderPassSupport.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/SwapChain.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/ToothMaterialDescription.h"
#include "vek/gfx/ToothMaterialDrawingProgram.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/math3d/Plane.h"

#include <GL/glcorearb.h>

#include <stdexcept>

namespace vek {

namespace {

using state::CreateScopedState;

float const c_falloff = 5.0f;
int const c_blurRadius = 5;
// Leaves 0 in the red channel of the R8 maps wherever no fragment is written afterwards.
Color const c_cleared(0.0f, 0.0f, 0.0f, 1.0f);

// The first of a tooth's clip planes in clip coordinates, when it has any.
bool ClipPlane(WorldSpaceGeometry const& i_geometry, Matrix<float> const& i_view_projection, Plane<float>* op_plane)
{
    std::shared_ptr<UserClipPlanes const> const planes = i_geometry.GetUserClipPlanes();
    // On false the output plane is left as it was, so a caller may read it only after a true
    // result.
    if (!planes || planes->IsEmpty())
        return false;
    *op_plane = i_view_projection * *planes->begin();
    return true;
}

} // namespace

TeethDrawingStrategy::TeethDrawingStrategy(std::shared_ptr<RenderContext> ip_context,
                                           std::shared_ptr<LightingSetupDescription> ip_lighting)
    : mp_context(std::move(ip_context)), mp_lighting(std::move(ip_lighting)), m_listener(this)
{
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be null");
    if (!mp_lighting)
        throw std::invalid_argument("ip_lighting cannot be null");
    // Comes after both null checks, since the event belongs to the lighting setup.
    m_listener.StartListening(mp_lighting->SetupChangedEvent(), &TeethDrawingStrategy::OnLightingSetupChanged);
}

TeethDrawingStrategy::~TeethDrawingStrategy() = default;

void TeethDrawingStrategy::AddTeeth(WorldSpaceGeometry const& i_geometry,
                                    std::shared_ptr<ToothMaterialDescription> ip_material)
{
    if (!ip_material)
        throw std::invalid_argument("ip_material cannot be null");
    // The geometry is copied into the queue while the material is shared, so a change to the
    // material made before Draw shows in that frame. Nothing filters duplicates: a tooth added
    // twice is drawn twice.
    m_teeth.emplace_back(i_geometry, std::move(ip_material));
}

void TeethDrawingStrategy::OnLightingSetupChanged(LightingSetupDescription const& /*i_setup*/) {}

void TeethDrawingStrategy::Draw()
{
    // Taken out first: a failed frame must not leave its teeth to the next one.
    auto const teeth = std::exchange(m_teeth, {});
    // An empty queue returns before the target is looked up, so it needs no pushed frame buffer,
    // and the thickness map of the previous frame stays as it is.
    if (teeth.empty())
        return;

    Device& device = *mp_context->GetDevice();
    std::shared_ptr<ResourceLibrary> const resources = mp_context->GetResources();
    ContextState& state = *device.GetContextState();
    // Must read the size before the passes below push frame buffers of their own, while the
    // caller's target is still the current one.
    PrepareResources(GetPassTarget(device, "TeethDrawingStrategy")->GetWorkingSize());

    Matrix<float> const viewProjection = device.GetViewProjection();
    Matrix<float> const projectionInverse = device.GetProjection().GetInverse();
    // A placeholder that ClipPlane overwrites; it is read only in the branches where ClipPlane
    // returned true, so one tooth's plane does not leak into the next.
    Plane<float> plane(0.0f, 0.0f, 1.0f, 0.0f);

    // Nearest back-face depth of the teeth; the colour is not needed.
    {
        auto const target =
            CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_backFaceFrameBuffer));
        // Has to precede the colour mask below, because GL applies the mask to clears as well.
        // Depth 1.0 is the farthest value and remains wherever no back face is drawn.
        device.Clear(c_cleared, 1.0, 0);
        auto const depthTest = CreateScopedState(state.DepthTest, true);
        auto const faces = CreateScopedState(device.FaceOrientations, Flags<FaceOrientation>(FaceOrientation::Back));
        // The colour attachment of this frame buffer is the thickness texture, which is filled in
        // the next pass, so only depth is written here.
        auto const mask = CreateScopedState(state.ColorMask, ColorWriteMask{false, false, false, false});
        for (auto const& tooth : teeth) {
            WorldSpaceGeometry const& geometry = tooth.first;
            Matrix<float> const transform = viewProjection * geometry.GetWorldTransform();
            Color const none(0.0f, 0.0f, 0.0f, 0.0f);
            if (ClipPlane(geometry, viewProjection, &plane))
                mp_constantProgram->Run(geometry.GetGeometryBuffer(), plane, transform, none);
            else
                mp_constantProgram->Run(geometry.GetGeometryBuffer(), transform, none);
        }
        // The depth is kept because the thickness pass samples mp_backFaceDepthTexture; the colour
        // holds nothing but the clear value.
        mp_backFaceFrameBuffer->DiscardContents(true, false, false);
    }

    // Declared outside the blocks, so it holds to the end of Draw: for the thickness pass, the
    // blur quads and the final shading.
    auto const frontFaces = CreateScopedState(device.FaceOrientations, Flags<FaceOrientation>(FaceOrientation::Front));

    // Thickness where a front face wins the depth test, which also marks the pixels in the stencil.
    {
        auto const target =
            CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_thicknessFrameBuffer));
        auto const depthTest = CreateScopedState(state.DepthTest, true);
        auto const stencilTest = CreateScopedState(state.StencilTest, true);
        // Counts up only where the depth test passes. A pixel covered by a far tooth and then by a
        // nearer one ends at 2, and GL_INCR stops at the maximum instead of wrapping to 0, so a
        // marked pixel stays non-zero.
        auto const stencilOp = CreateScopedState(state.StencilOperation, StencilOp{GL_KEEP, GL_KEEP, GL_INCR});
        device.Clear(c_cleared, 1.0, 0);
        for (auto const& tooth : teeth) {
            WorldSpaceGeometry const& geometry = tooth.first;
            Matrix<float> const transform = viewProjection * geometry.GetWorldTransform();
            // Depth testing here uses mp_depthStencilBuffer, so the back-face depth texture is
            // free to be sampled: it is not attached to the frame buffer being drawn.
            if (ClipPlane(geometry, viewProjection, &plane))
                mp_thicknessProgram->Run(geometry.GetGeometryBuffer(), plane, transform, projectionInverse,
                                         mp_backFaceDepthTexture, c_falloff);
            else
                mp_thicknessProgram->Run(geometry.GetGeometryBuffer(), transform, projectionInverse,
                                         mp_backFaceDepthTexture, c_falloff);
        }
    }

    // Separable blur confined to the marked pixels: across into the blur texture, then down back into the map.
    auto const blur = [&](std::shared_ptr<FrameBuffer> const& ip_target, std::shared_ptr<Texture2D> const& ip_source,
                          float i_x, float i_y) {
        auto const target = CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(ip_target));
        // The shared buffer still holds the teeth's depth, which could otherwise reject parts of
        // the quad.
        auto const depthTest = CreateScopedState(state.DepthTest, false);
        auto const stencilTest = CreateScopedState(state.StencilTest, true);
        // Passes where the count is not 0, that is, where at least one front face won the depth
        // test.
        auto const stencilFunc = CreateScopedState(state.StencilFunction, StencilFunc{GL_NOTEQUAL, 0, 0xFFFFFFFFu});
        // Takes a colour alone, unlike the earlier clears: the stencil marks must last through
        // both blur passes.
        device.Clear(c_cleared);
        mp_blurProgram->Run(mp_fullScreenQuad, ip_source, i_x, i_y, 1.0f);
        // After the second pass nothing reads the depth and stencil again, and the next frame
        // clears them. The first pass has to keep them, because the second tests against the same
        // buffer.
        if (ip_target == mp_thicknessFrameBuffer)
            ip_target->DiscardContents(false, true, true);
    };
    // Source and target differ in each pass, as a texture cannot be safely read while it is drawn
    // into. Two passes bring the result back into mp_thicknessTexture, which the shading reads.
    blur(mp_blurFrameBuffer, mp_thicknessTexture, 1.0f, 0.0f);
    blur(mp_thicknessFrameBuffer, mp_blurTexture, 0.0f, 1.0f);

    auto const depthTest = CreateScopedState(state.DepthTest, true);
    // Looked up in every Draw because the variant depends on the number of light sources, which
    // may change between frames.
    auto const program = resources->GetProgramCache().GetProgram<ToothMaterialDrawingProgram>(
        static_cast<std::size_t>(mp_lighting->GetNumberOfLightsources()));
    for (auto const& tooth : teeth) {
        WorldSpaceGeometry const& geometry = tooth.first;
        // The tooth program is handed no transform, unlike the programs of the earlier passes, so
        // the device's world matrix must be set before each run.
        device.SetWorld(geometry.GetWorldTransform());
        if (ClipPlane(geometry, viewProjection, &plane))
            program->RunWithSubsurfaceScattering(geometry.GetGeometryBuffer(), plane, resources, *tooth.second,
                                                 *mp_lighting, mp_thicknessTexture);
        else
            program->RunWithSubsurfaceScattering(geometry.GetGeometryBuffer(), resources, *tooth.second, *mp_lighting,
                                                 mp_thicknessTexture);
    }
}

void TeethDrawingStrategy::PrepareResources(SizePixels const& i_size)
{
    std::shared_ptr<Device> const device = mp_context->GetDevice();
    // Small size changes often keep the same allocation: 1000 x 700 and 1010 x 690 both give 1024
    // x 704, so a Texture2D resized between them keeps its storage.
    SizePixels const allocation = SwapChain::CalculateAllocationSize(i_size);
    // A failure part way leaves nothing half made: the next frame starts over.
    try {
        // This pointer doubles as the mark that everything has been created, although it is set
        // part way through the block; the catch below keeps that mark truthful.
        if (!mp_thicknessFrameBuffer) {
            mp_backFaceDepthTexture = Texture2D::Create(device, i_size, allocation, KnownPixelFormat::Depth24Stencil8);
            mp_thicknessTexture = Texture2D::Create(device, i_size, allocation, KnownPixelFormat::R8);
            mp_backFaceFrameBuffer = FrameBuffer::Create(device);
            mp_backFaceFrameBuffer->SetDepthAttachment(mp_backFaceDepthTexture);
            // Only lends the back-face pass a colour attachment; that pass masks colour writes.
            mp_backFaceFrameBuffer->SetColorAttachment(mp_thicknessTexture);
            mp_depthStencilBuffer =
                CreatePassRenderBuffer(device, i_size, allocation, KnownPixelFormat::Depth24Stencil8);
            mp_thicknessFrameBuffer = FrameBuffer::Create(device);
            mp_thicknessFrameBuffer->SetDepthAttachment(mp_depthStencilBuffer);
            mp_thicknessFrameBuffer->SetStencilAttachment(mp_depthStencilBuffer);
            mp_thicknessFrameBuffer->SetColorAttachment(mp_thicknessTexture);
            mp_blurTexture = Texture2D::Create(device, i_size, allocation, KnownPixelFormat::R8);
            mp_blurFrameBuffer = FrameBuffer::Create(device);
            mp_blurFrameBuffer->SetColorAttachment(mp_blurTexture);
            // Attaching the same buffer as the thickness frame buffer is what lets the blur see
            // the stencil marks.
            mp_blurFrameBuffer->SetDepthAttachment(mp_depthStencilBuffer);
            mp_blurFrameBuffer->SetStencilAttachment(mp_depthStencilBuffer);
            mp_fullScreenQuad = GeometryBuffer::Create(device, GeometryType::Triangles);
            ProgramCache& programs = mp_context->GetResources()->GetProgramCache();
            mp_constantProgram = programs.GetProgram<ConstantDrawingProgram>();
            mp_thicknessProgram = programs.GetProgram<CalculateThicknessProgram>();
            mp_blurProgram = programs.GetProgram<GaussianBlurProgram>(c_blurRadius);
        } else if (mp_thicknessFrameBuffer->GetWorkingSize() != i_size) {
            // Only the storage changes; the frame buffers, their attachments and the programs
            // stay.
            ResizePassBuffer(*mp_backFaceDepthTexture, i_size, allocation);
            ResizePassBuffer(*mp_thicknessTexture, i_size, allocation);
            ResizePassBuffer(*mp_depthStencilBuffer, i_size, allocation);
            ResizePassBuffer(*mp_blurTexture, i_size, allocation);
        } else {
            return;
        }
        // The quad is made from both sizes, so it is reloaded after either changes. With 1000 of
        // 1024 columns in use, the image ends at about 0.977 of the texture's width.
        mp_fullScreenQuad->Load(*QuadTriangleSource::CreateFullscreen(mp_thicknessTexture->GetWorkingSize(),
                                                                      mp_thicknessTexture->GetAllocationSize()),
                                VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
    } catch (...) {
        // Without this, a failure after mp_thicknessFrameBuffer was set would make the next call
        // skip creation and run with missing buffers.
        ReleaseResources();
        throw;
    }
}

// Lets the frame buffers go before the textures and the render buffer attached to them. The
// program pointers stay, and PrepareResources fetches them again when it recreates the rest.
void TeethDrawingStrategy::ReleaseResources()
{
    mp_blurFrameBuffer.reset();
    mp_thicknessFrameBuffer.reset();
    mp_backFaceFrameBuffer.reset();
    mp_fullScreenQuad.reset();
    mp_depthStencilBuffer.reset();
    mp_blurTexture.reset();
    mp_thicknessTexture.reset();
    mp_backFaceDepthTexture.reset();
}

} // namespace vek

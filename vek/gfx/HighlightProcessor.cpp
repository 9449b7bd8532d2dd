/*
 * Collects highlighted geometry and turns it into halos when DrawHighlights is called. The entries
 * are sorted into runs of one group, and each run goes through a silhouette pass into texture A, a
 * horizontal blur from A into B, a vertical blur from B back into A, and a blend onto the frame
 * buffer that was current at the start. All groups reuse the same textures, so one halo must be
 * finished before the next begins. The stencil written by the silhouette pass steers both blurs.
 * Scoped objects push GL state and restore it in reverse order.
 */
#include "vek/gfx/HighlightProcessor.h"

#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GaussianBlurProgram.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/HighlightGroupDescription.h"
#include "vek/gfx/Internal/RenderPassSupport.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vek {

namespace {

Color const c_highlightProcessorTransparentBlack(0.0f, 0.0f, 0.0f, 0.0f);
StencilOp const c_keepStencil{GL_KEEP, GL_KEEP, GL_KEEP};
// The stencil is written only where a fragment passes the depth test; the value written is the
// reference of c_always, 1, which the two silhouette tests then compare against.
StencilOp const c_markSilhouette{GL_KEEP, GL_KEEP, GL_REPLACE};
StencilFunc const c_always{GL_ALWAYS, 1, 0};
StencilFunc const c_onSilhouette{GL_EQUAL, 1, 1};
StencilFunc const c_offSilhouette{GL_NOTEQUAL, 1, 1};
// Colour is mixed by the halo's alpha, while the alpha channel simply adds up.
BlendFunc const c_haloBlending{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE};
// The blurred silhouette is faint at the radius; doubling keeps the halo visible to its edge.
float const c_highlightProcessorBlurScale = 2.0f;

// Truncation toward zero into the 32-bit range; far-off boxes saturate instead of overflowing.
std::int64_t ToInt32(float i_value)
{
    // std::clamp would hand a NaN back unchanged, and converting that to an integer is undefined.
    if (std::isnan(i_value))
        return 0;
    // The largest 32-bit integer, 2147483647, has no exact float and rounds to 2147483648. That is
    // one too many for 32 bits, which is why the result is 64 bits wide.
    float const limit = static_cast<float>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int64_t>(std::clamp(i_value, -limit, limit));
}

} // namespace

HighlightProcessor::HighlightProcessor(std::shared_ptr<RenderContext> ip_context) : mp_context(std::move(ip_context))
{
    // Tests the member, because the parameter has been moved from.
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be a null pointer");
}

HighlightProcessor::~HighlightProcessor() = default;

void HighlightProcessor::AddHighlightedGeometry(HighlightedWorldSpaceGeometry const& i_geometry)
{
    // The copied entry shares ownership of its group, so the group outlives the caller's own
    // pointer until the list is drawn. Duplicates are kept.
    m_highlightedGeometry.push_back(i_geometry);
}

void HighlightProcessor::DrawHighlights()
{
    // Taken out first, so that no frame, not even one that fails, leaves entries for the next.
    Entries entries = std::exchange(m_highlightedGeometry, {});
    // Returning here, ahead of any device access, lets a frame without highlights pass even when
    // no frame buffer is pushed.
    if (entries.empty())
        return;

    Device& device = *mp_context->GetDevice();
    // Fetched before anything is pushed: its working size determines the size of the intermediate
    // buffers and of the scissor rectangles.
    std::shared_ptr<IFrameBuffer> const p_target = GetPassTarget(device, "HighlightProcessor");
    SizePixels const targetSize = p_target->GetWorkingSize();

    // Larger halos first, so that smaller ones lie on top; one group's entries become contiguous.
    std::sort(entries.begin(), entries.end(),
              [](HighlightedWorldSpaceGeometry const& i_a, HighlightedWorldSpaceGeometry const& i_b) {
                  // Equal radii are ordered by address, otherwise entries of two such groups could
                  // interleave and each group would be drawn in several pieces. Groups P, Q and R
                  // with radii 3, 8 and 3 give Q first, then P and R in address order. std::less
                  // is used because a plain < on unrelated pointers guarantees no order.
                  HighlightGroupDescription const* const p_a = i_a.GetHighlightGroup().get();
                  HighlightGroupDescription const* const p_b = i_b.GetHighlightGroup().get();
                  if (p_a->GetHighlightRadius() != p_b->GetHighlightRadius())
                      return p_a->GetHighlightRadius() > p_b->GetHighlightRadius();
                  return std::less<HighlightGroupDescription const*>()(p_a, p_b);
              });

    // Off for the full-screen quads, which must not be rejected by depth; DoGeometryPass turns it
    // on again for its own pass.
    auto const depthTest = state::CreateScopedState(device.GetContextState()->DepthTest, false);
    PrepareResources(targetSize);
    for (auto first = entries.cbegin(); first != entries.cend();) {
        // Finds the end of the run that shares the first entry's group; the sort above makes that
        // run the whole group.
        auto const last = std::find_if(first, entries.cend(), [&](HighlightedWorldSpaceGeometry const& i_entry) {
            return i_entry.GetHighlightGroup() != first->GetHighlightGroup();
        });
        // A blur of radius 0 does not exist: such a group has no halo, and the others still get theirs.
        if (first->GetHighlightGroup()->GetHighlightRadius() != 0)
            DrawHalo(first, last, targetSize);
        // Also reached for a skipped group, otherwise the loop would not advance.
        first = last;
    }
}

void HighlightProcessor::DrawHalo(Entries::const_iterator i_first, Entries::const_iterator i_last,
                                  SizePixels const& i_targetSize)
{
    Device& device = *mp_context->GetDevice();
    ContextState& state = *device.GetContextState();
    HighlightGroupDescription const& group = *i_first->GetHighlightGroup();
    Color const color = group.GetHighlightColor();
    unsigned char const radius = group.GetHighlightRadius();

    // Must come first: both blur passes need the silhouettes in A and the stencil marks it leaves.
    DoGeometryPass(i_first, i_last, color);
    // The radius selects the program, so groups of equal radius ask the cache for the same one.
    // Zero does not get here, as DrawHighlights skips it.
    std::shared_ptr<GaussianBlurProgram> const p_blur =
        mp_context->GetResources()->GetProgramCache().GetProgram<GaussianBlurProgram>(radius);
    RectPixels const scissor =
        GetScissorRectForHighlightGroup(i_first, i_last, radius, i_targetSize, device.GetViewProjection());
    // Sets only the rectangle; the test that makes it effective is switched on separately further
    // down.
    auto const scissorRect = state::CreateScopedState(state.ScissorRect, scissor);

    {
        // Horizontal: solid colour on the silhouettes, the blur of the silhouettes around them.
        auto const frameBuffer =
            state::CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_haloFrameBufferB));
        // Comes before this function enables the scissor test, so the group's rectangle does not
        // clip the clear. The vertical blur samples B above and below that rectangle and must find
        // transparent black there, not the halo of an earlier group.
        device.Clear(c_highlightProcessorTransparentBlack);
        auto const scissorTest = state::CreateScopedState(state.ScissorTest, true);
        auto const stencilTest = state::CreateScopedState(state.StencilTest, true);
        auto const stencilOperation = state::CreateScopedState(state.StencilOperation, c_keepStencil);
        {
            // Fills the silhouettes in B unblurred. The blur below skips these pixels, and without
            // the fill the vertical pass would find holes where its source should be.
            auto const stencilFunction = state::CreateScopedState(state.StencilFunction, c_onSilhouette);
            mp_constantProgram->Run(mp_fullScreenQuad, color);
        }
        auto const stencilFunction = state::CreateScopedState(state.StencilFunction, c_offSilhouette);
        // Samples A while drawing into B, then the other way round, since a texture must not be
        // read and written in the same pass. The scale applies in each direction: light spread
        // first sideways and then vertically is multiplied by 2 * 2 = 4, and the 8-bit channels
        // cut it off at 1.
        p_blur->Run(mp_fullScreenQuad, mp_colorTextureA, 1.0f, 0.0f, c_highlightProcessorBlurScale);
    }

    auto const scissorTest = state::CreateScopedState(state.ScissorTest, true);
    {
        // Vertical, back into A: the finished halo, transparent on the silhouettes.
        auto const stencilTest = state::CreateScopedState(state.StencilTest, true);
        auto const stencilOperation = state::CreateScopedState(state.StencilOperation, c_keepStencil);
        auto const stencilFunction = state::CreateScopedState(state.StencilFunction, c_offSilhouette);
        auto const frameBuffer =
            state::CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_haloFrameBufferA));
        // Here the scissor test is already on, so only the group's rectangle is cleared. That
        // suffices, because the final draw stays within the same rectangle. The clear also removes
        // the solid silhouettes from A, which the stencil then keeps the blur from refilling.
        device.Clear(c_highlightProcessorTransparentBlack);
        p_blur->Run(mp_fullScreenQuad, mp_colorTextureB, 0.0f, 1.0f, c_highlightProcessorBlurScale);
    }

    // The halo frame buffers have been popped by now, so this draws onto the caller's frame
    // buffer. No stencil test is needed: the halo has alpha 0 on the silhouettes, which leaves the
    // frame's colour there as it was.
    auto const blending = state::CreateScopedState(state.Blend, true);
    auto const blendFunction = state::CreateScopedState(state.BlendFunction, c_haloBlending);
    mp_textureProgram->Run(mp_fullScreenQuad, mp_colorTextureA);
}

void HighlightProcessor::DoGeometryPass(Entries::const_iterator i_first, Entries::const_iterator i_last,
                                        Color const& i_color)
{
    Device& device = *mp_context->GetDevice();
    ContextState& state = *device.GetContextState();
    // Tests against the processor's own depth buffer, cleared below to the far value 1.0, so
    // neither the scene nor an earlier group can hide part of a silhouette.
    auto const depthTest = state::CreateScopedState(state.DepthTest, true);
    auto const frameBuffer =
        state::CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_haloFrameBufferA));
    // The depth-stencil buffer is shared: this also resets the stencil that B sees.
    device.Clear(c_highlightProcessorTransparentBlack, 1.0, 0);
    // From here every fragment that passes depth sets its stencil to 1, while untouched pixels
    // keep the cleared 0. Overlapping entries of one group merge into one silhouette.
    auto const stencilTest = state::CreateScopedState(state.StencilTest, true);
    auto const stencilOperation = state::CreateScopedState(state.StencilOperation, c_markSilhouette);
    auto const stencilFunction = state::CreateScopedState(state.StencilFunction, c_always);
    Matrix<float> const viewProjection = device.GetViewProjection();
    // The whole shape, clip planes ignored: the halo outlines the object, not its cut.
    for (auto entry = i_first; entry != i_last; ++entry) {
        WorldSpaceGeometry const& geometry = entry->GetGeometry();
        // The world transform applies first, then the view-projection. The flat colour carries the
        // group's alpha into A, and from there through both blurs.
        mp_constantProgram->Run(geometry.GetGeometryBuffer(), viewProjection * geometry.GetWorldTransform(), i_color);
    }
}

RectPixels HighlightProcessor::GetScissorRectForHighlightGroup(Entries::const_iterator i_first,
                                                               Entries::const_iterator i_last, int i_radius,
                                                               SizePixels const& i_targetSize,
                                                               Matrix<float> const& i_viewProjection)
{
    // Starts empty and grows by each entry's bounds in world space; the view-projection is applied
    // once, to the united box.
    Rect<float, 3> box;
    for (auto entry = i_first; entry != i_last; ++entry) {
        WorldSpaceGeometry const& geometry = entry->GetGeometry();
        Rect<float, 3> bounds = geometry.GetGeometryBuffer()->GetBounds();
        bounds.Transform(geometry.GetWorldTransform());
        box += bounds;
    }
    // Bounds that say nothing (cap meshes report none) cannot narrow the halo down.
    if (box.IsEmpty())
        return RectPixels(0, 0, i_targetSize.GetWidth(), i_targetSize.GetHeight());
    box.Transform(i_viewProjection);

    // Maps the range -1 to 1 onto the target. With a width of 800, an origin of -0.5 and an extent
    // of 0.5 give x = 0.25 * 800 = 200 and a box width of 0.25 * 800 = 200; a radius of 10 turns
    // that into x = 190 and a width of 220.
    float const width = static_cast<float>(i_targetSize.GetWidth());
    float const height = static_cast<float>(i_targetSize.GetHeight());
    std::int64_t const x = ToInt32((box.GetOrigin()[0] + 1.0f) * 0.5f * width);
    std::int64_t const y = ToInt32((box.GetOrigin()[1] + 1.0f) * 0.5f * height);
    std::int64_t const boxWidth = std::max<std::int64_t>(0, ToInt32(std::ceil(box.GetExtent()[0] * 0.5f * width)));
    std::int64_t const boxHeight = std::max<std::int64_t>(0, ToInt32(std::ceil(0.5f * box.GetExtent()[1] * height)));
    std::int64_t const radius = std::max(0, i_radius);
    // Only the origin is clamped, the size is not reduced to match. A box at x = 5 with radius 10
    // would start at -5 and starts at 0 instead, so its right edge moves 5 pixels outward and the
    // rectangle gets larger than needed.
    auto const origin = [](std::int64_t i_value) {
        return static_cast<int>(std::clamp<std::int64_t>(i_value, 0, std::numeric_limits<std::int32_t>::max()));
    };
    // Added in 64 bits, because a saturated box width plus twice the radius no longer fits into
    // 32.
    return RectPixels(origin(x - radius), origin(y - radius), static_cast<std::size_t>(boxWidth + 2 * radius),
                      static_cast<std::size_t>(boxHeight + 2 * radius));
}

void HighlightProcessor::PrepareResources(SizePixels const& i_size)
{
    std::shared_ptr<Device> const p_device = mp_context->GetDevice();
    SizePixels const allocation = GetPassAllocationSize(i_size);

    // Each resource is created on first use and kept for later calls. B takes the allocation size
    // that A really got, so that one quad and one depth-stencil buffer suit both.
    if (!mp_colorTextureA) {
        mp_colorTextureA = Texture2D::Create(p_device, i_size, allocation, KnownPixelFormat::RGBA8);
        mp_colorTextureB =
            Texture2D::Create(p_device, i_size, mp_colorTextureA->GetAllocationSize(), KnownPixelFormat::RGBA8);
    }
    if (!mp_depthStencilBuffer) {
        mp_depthStencilBuffer = CreatePassRenderBuffer(p_device, i_size, mp_colorTextureA->GetAllocationSize(),
                                                       KnownPixelFormat::Depth24Stencil8);
    }
    if (!mp_haloFrameBufferA) {
        // Both frame buffers get the same depth-stencil buffer; this is how marks made while
        // drawing into A can mask drawing into B.
        auto const attach = [&](std::shared_ptr<Texture2D> const& ip_color) {
            auto p_frameBuffer = FrameBuffer::Create(p_device);
            p_frameBuffer->SetColorAttachment(ip_color);
            p_frameBuffer->SetDepthAttachment(mp_depthStencilBuffer);
            p_frameBuffer->SetStencilAttachment(mp_depthStencilBuffer);
            return p_frameBuffer;
        };
        // Frame buffer A is the guard of this block, so it is stored last: if attaching B throws,
        // the guard stays null and the next call tries again.
        auto p_frameBufferA = attach(mp_colorTextureA);
        mp_haloFrameBufferB = attach(mp_colorTextureB);
        mp_haloFrameBufferA = std::move(p_frameBufferA);
    }
    if (!mp_fullScreenQuad) {
        // Stored only once it is loaded, so a failed load does not leave an empty quad behind.
        auto p_quad = GeometryBuffer::Create(p_device, GeometryType::Triangles);
        LoadFullscreenQuad(*p_quad, i_size, mp_colorTextureA->GetAllocationSize());
        mp_fullScreenQuad = std::move(p_quad);
    }
    // The texture program is the guard and is therefore stored after the constant program has been
    // obtained.
    if (!mp_textureProgram) {
        ProgramCache& programs = mp_context->GetResources()->GetProgramCache();
        auto p_texture = programs.GetProgram<TextureDrawingProgram>();
        mp_constantProgram = programs.GetProgram<ConstantDrawingProgram>();
        mp_textureProgram = std::move(p_texture);
    }
    // Buffers just created already have this size and skip the block. On a change the quad is
    // reloaded too, because it was built from the working and allocation sizes.
    if (mp_colorTextureA->GetWorkingSize() != i_size) {
        ResizePassBuffer(*mp_colorTextureA, i_size, allocation);
        ResizePassBuffer(*mp_colorTextureB, i_size, allocation);
        ResizePassBuffer(*mp_depthStencilBuffer, i_size, allocation);
        LoadFullscreenQuad(*mp_fullScreenQuad, i_size, allocation);
    }
}

} // namespace vek

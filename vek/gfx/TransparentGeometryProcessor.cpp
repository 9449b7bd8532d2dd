/*
 * Renders queued transparent surfaces by depth peeling: the nearest fragments are drawn first,
 * then in turn those behind them, gathered in one colour texture that is finally blended over the
 * current frame buffer. Process drives it: PrepareResources, then per layer a depth start from the
 * opaque scene and a plain draw or PeelLayer, then Composite. Two layer frame buffers share the
 * colour texture but have a depth texture each, so a layer can read the previous depth while
 * writing its own. AddOpaqueGeometry and Queue must come before Process, which empties both lists.
 */
#include "vek/gfx/TransparentGeometryProcessor.h"

#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/DepthPeelingDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/OcclusionQuery.h"
#include "vek/gfx/Internal/RenderPassSupport.h"
#include "vek/gfx/KnownPixelFormat.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/math3d/Plane.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vek {

namespace {

Color const c_transparentBlack(0.0f, 0.0f, 0.0f, 0.0f);
ColorWriteMask const c_noColorWrites{false, false, false, false};
// Front to back: each layer goes under what the earlier ones left.
BlendFunc const c_underBlending{GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE};
// The accumulated layers hold premultiplied colour.
BlendFunc const c_overBlending{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

// The current frame buffer's depth format, which the layers copy their depth from when they can.
KnownPixelFormat LayerDepthFormat(Device const& i_device)
{
    // Process asks before it pushes a layer frame buffer, so the top is still the one being drawn
    // to. GL copies depth between equal formats only, hence the match; without a current frame
    // buffer, or without depth in it, Depth24Stencil8 is taken.
    std::shared_ptr<IFrameBuffer> const& p_current = i_device.FrameBuffers.Top();
    KnownPixelFormat const format = p_current ? p_current->GetDepthBufferFormat() : KnownPixelFormat::None;
    return format == KnownPixelFormat::None ? KnownPixelFormat::Depth24Stencil8 : format;
}

// The first user clip plane of the geometry in clip coordinates; empty when it has none.
std::optional<Plane<float>> TransparentGeometryProcessorClipPlane(WorldSpaceGeometry const& i_geometry,
                                                                  Matrix<float> const& i_viewProjection)
{
    std::shared_ptr<UserClipPlanes const> const p_planes = i_geometry.GetUserClipPlanes();
    if (!p_planes || p_planes->IsEmpty())
        return std::nullopt;
    // The world transform is left out because the planes are already in world space. Planes after
    // the first have no effect on the passes that use this.
    return i_viewProjection * *p_planes->begin();
}

// One buffer drawn where the other is, clipped alike.
bool IsSameSurface(WorldSpaceGeometry const& i_a, WorldSpaceGeometry const& i_b)
{
    // Clip planes are compared by pointer: two equal sets in separate objects count as different,
    // which costs an extra draw but changes no picture.
    return i_a.GetGeometryBuffer() == i_b.GetGeometryBuffer() && i_a.GetUserClipPlanes() == i_b.GetUserClipPlanes() &&
           i_a.GetWorldTransform() == i_b.GetWorldTransform();
}

// The depth and the shading pass of one peeled layer, counted.
struct LayerOcclusion
{
    // Both queries share one target, and GL allows one active query per target, so the shading
    // count may begin only after the depth count has ended.
    explicit LayerOcclusion(unsigned int i_target) : depth(i_target), shading(i_target) {}

    OcclusionQuery depth;
    OcclusionQuery shading;
};

// The pixels the transparent surfaces can cover, a pixel wider on each side; empty when their bounds do not tell
// (a corner behind the eye, a surface without bounds).
std::optional<RectPixels> TransparentSurfacesRect(std::vector<MaterialDrawingProgramRun> const& i_runs,
                                                  Matrix<float> const& i_viewProjection, SizePixels const& i_viewport)
{
    double low[2] = {HUGE_VAL, HUGE_VAL};
    double high[2] = {-HUGE_VAL, -HUGE_VAL};
    for (MaterialDrawingProgramRun const& run : i_runs) {
        WorldSpaceGeometry const& geometry = run.GetFaces().GetGeometry();
        Rect<float, 3> const bounds = geometry.GetGeometryBuffer()->GetBounds();
        if (bounds.IsEmpty())
            return std::nullopt;
        Matrix<float> const modelToClip = i_viewProjection * geometry.GetWorldTransform();
        Point<float, 3> const& origin = bounds.GetOrigin();
        Vector<float, 3> const& extent = bounds.GetExtent();
        // The three low bits of the counter choose origin or origin plus extent on x, y and z:
        // corner 5, binary 101, adds the extent on x and z.
        for (int corner = 0; corner < 8; ++corner) {
            double const position[4] = {origin[0] + ((corner & 1) ? extent[0] : 0.0f),
                                        origin[1] + ((corner & 2) ? extent[1] : 0.0f),
                                        origin[2] + ((corner & 4) ? extent[2] : 0.0f), 1.0};
            double clip[4] = {0.0, 0.0, 0.0, 0.0};
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    clip[row] += double(modelToClip(row, column)) * position[column];
            // With w at or below zero the division would mirror the corner or blow up. The negated
            // comparison also catches NaN.
            if (!(clip[3] > 0.0))
                return std::nullopt;
            for (int axis = 0; axis < 2; ++axis) {
                // Maps -1..1 after the perspective division to 0..1 across the viewport: clip x 1
                // with w 2 gives 0.5, then 0.75.
                double const window = (clip[axis] / clip[3] + 1.0) * 0.5;
                low[axis] = std::min(low[axis], window);
                high[axis] = std::max(high[axis], window);
            }
        }
    }
    double const extent[2] = {double(i_viewport.GetWidth()), double(i_viewport.GetHeight())};
    int from[2];
    int to[2];
    for (int axis = 0; axis < 2; ++axis) {
        if (!(low[axis] <= high[axis]))
            return std::nullopt;
        // Width 800 with a range of 0.25 to 0.5 gives 200 and 400, widened to 199 and 401.
        // Clamping happens in double, before the cast, so a far-off corner cannot overflow int.
        from[axis] = int(std::clamp(std::floor(low[axis] * extent[axis]) - 1.0, 0.0, extent[axis]));
        to[axis] = int(std::clamp(std::ceil(high[axis] * extent[axis]) + 1.0, 0.0, extent[axis]));
    }
    // A surface well off one side has both ends clamped to the same edge, which gives a zero width
    // or height; Process then stops early.
    return RectPixels(from[0], from[1], std::size_t(std::max(0, to[0] - from[0])),
                      std::size_t(std::max(0, to[1] - from[1])));
}

// The part of one rectangle inside another.
RectPixels ScissorIntersection(RectPixels const& i_a, RectPixels const& i_b)
{
    // Widths are cast to signed long so that disjoint rectangles give a negative difference
    // instead of a huge unsigned one: 0 to 10 against 20 to 30 gives left 20 and right 10, and the
    // width is raised to 0.
    long const left = std::max<long>(i_a.GetOriginX(), i_b.GetOriginX());
    long const bottom = std::max<long>(i_a.GetOriginY(), i_b.GetOriginY());
    long const right = std::min<long>(i_a.GetOriginX() + long(i_a.GetWidth()), i_b.GetOriginX() + long(i_b.GetWidth()));
    long const top = std::min<long>(i_a.GetOriginY() + long(i_a.GetHeight()), i_b.GetOriginY() + long(i_b.GetHeight()));
    return RectPixels(int(left), int(bottom), std::size_t(std::max(0L, right - left)),
                      std::size_t(std::max(0L, top - bottom)));
}

} // namespace

TransparentGeometryProcessor::TransparentGeometryProcessor(std::shared_ptr<RenderContext> ip_context)
    : mp_context(std::move(ip_context))
{
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be a null pointer");
}

TransparentGeometryProcessor::~TransparentGeometryProcessor() = default;

void TransparentGeometryProcessor::AddOpaqueGeometry(WorldSpaceFaces i_faces)
{
    // Needed when the target's depth cannot be copied: these faces are then redrawn into each
    // layer's depth so that they hide what lies behind them.
    m_opaqueGeometry.push_back(std::move(i_faces));
}

void TransparentGeometryProcessor::Queue(MaterialDrawingProgramRun const& i_run)
{
    m_queuedRuns.push_back(i_run);
}

void TransparentGeometryProcessor::SetLayerCount(std::size_t i_count)
{
    // With no layer at all the colour texture would not be cleared, and Composite would blend in
    // whatever it held. Surfaces deeper than the count are left out of the picture.
    if (i_count == 0)
        throw std::invalid_argument("i_count must be at least 1");
    m_layerCount = i_count;
}

void TransparentGeometryProcessor::Process()
{
    // Taken out first, so that no frame, not even one that fails, leaves anything for the next.
    std::vector<MaterialDrawingProgramRun> const runs = std::exchange(m_queuedRuns, {});
    std::vector<WorldSpaceFaces> const opaque = std::exchange(m_opaqueGeometry, {});
    if (runs.empty())
        return;

    Device& device = *mp_context->GetDevice();
    std::shared_ptr<ResourceLibrary> const p_resources = mp_context->GetResources();
    std::shared_ptr<IFrameBuffer> const p_target = GetPassTarget(device, "TransparentGeometryProcessor");
    PrepareResources(p_target->GetWorkingSize());

    // Has to follow PrepareResources, which makes the textures and frame buffers, and precede
    // CanBlitFrom, since the blit asked about includes the stencil attached here.
    AttachLayerStencil(*p_target);
    Flags<FrameBufferBlitMask> const depthAndStencil = FrameBufferBlitMask::Depth | FrameBufferBlitMask::Stencil;
    bool const blit = mp_layerFrameBufferA->CanBlitFrom(p_target, depthAndStencil);
    Matrix<float> const viewProjection = device.GetViewProjection();
    ContextState& state = *device.GetContextState();

    // Nothing outside the surfaces' rectangle changes: every pass, the composite included, is cut to it.
    std::optional<RectPixels> rect = TransparentSurfacesRect(runs, viewProjection, state.Viewport.Top());
    if (rect && state.ScissorTest.Top())
        rect = ScissorIntersection(*rect, state.ScissorRect.Top());
    if (rect && rect->IsEmpty())
        return;
    // Declared empty outside the block so that, once filled, they hold until Process returns and
    // cut the composite too.
    state::ScopedState<state::SingleStateTracker<bool>> scissorTest;
    state::ScopedState<state::SingleStateTracker<RectPixels>> scissorRect;
    // A rectangle of the whole target cuts nothing: the scissor is left as the caller has it.
    SizePixels const viewport = state.Viewport.Top();
    if (rect && *rect != RectPixels(0, 0, viewport.GetWidth(), viewport.GetHeight())) {
        scissorRect = state::CreateScopedState(state.ScissorRect, *rect);
        scissorTest = state::CreateScopedState(state.ScissorTest, true);
    }

    // A later layer whose depth pass found nothing to peel and whose shading pass added nothing leaves every
    // layer after it the same depth to peel from, so they add nothing either: peeling stops there. Its counts
    // are read once drawn, without waiting for them.
    unsigned int const queryTarget = OcclusionQuery::GetTarget();
    // Stays empty when the query target is 0; peeling then runs through all m_layerCount layers.
    std::vector<std::unique_ptr<LayerOcclusion>> occlusions;
    auto const nothingLeft = [&occlusions] {
        for (std::unique_ptr<LayerOcclusion> const& p_layer : occlusions) {
            std::optional<bool> const depth = p_layer->depth.AnyFragmentPassed();
            // An empty optional means the result is not there yet and proves nothing. The shading
            // count is asked for only once the depth count is known to be zero; stopping needs
            // both.
            std::optional<bool> const shading = depth && !*depth ? p_layer->shading.AnyFragmentPassed() : std::nullopt;
            if (shading && !*shading)
                return true;
        }
        return false;
    };

    // The layers' depth is copied where the passes can change anything: unscissored, the copy is a plain one.
    RectPixels const copied = rect                      ? *rect
                              : state.ScissorTest.Top() ? state.ScissorRect.Top()
                                                        : RectPixels(0, 0, p_target->GetWorkingSize().GetWidth(),
                                                                     p_target->GetWorkingSize().GetHeight());
    // The layers' stencil only makes their depth copy a whole-pixel one: no layer pass tests it.
    auto stencilTest = state::CreateScopedState(state.StencilTest, false);
    // Layers 0, 2, 4 write depth to A, layers 1, 3, 5 to B, and a peeled layer reads the depth of
    // the other one. The scoped states in the body end with each pass of the loop, on break too,
    // so the caller's frame buffer is current again afterwards.
    for (std::size_t layer = 0; layer < m_layerCount; ++layer) {
        if (nothingLeft())
            break;
        bool const even = layer % 2 == 0;
        std::shared_ptr<FrameBuffer> const& p_layer = even ? mp_layerFrameBufferA : mp_layerFrameBufferB;
        auto const frameBuffer = state::CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(p_layer));
        auto const depthTest = state::CreateScopedState(state.DepthTest, true);
        auto const depthFunction = state::CreateScopedState(state.DepthFunc, GLenum(GL_LESS));
        InitialiseLayerDepth(opaque, *p_layer, p_target, blit ? &copied : nullptr, viewProjection);
        if (layer == 0) {
            // Clears colour once for all layers, since both frame buffers share the texture. Alpha
            // 0 means nothing in front yet, which the under blending relies on.
            device.Clear(c_transparentBlack);
            // Blending is off, so with GL_LESS a nearer fragment replaces a farther one and the
            // pixel ends with the nearest.
            auto const blending = state::CreateScopedState(state.Blend, false);
            for (MaterialDrawingProgramRun const& run : runs)
                run.Run(p_resources);
        } else {
            // Asked a second time because results may have arrived while the depth was being set
            // up. Layer 1 has no counted layer before it.
            if (layer > 1 && nothingLeft())
                break;
            std::unique_ptr<LayerOcclusion> p_occlusion =
                queryTarget ? std::make_unique<LayerOcclusion>(queryTarget) : nullptr;
            PeelLayer(runs, even ? mp_layerDepthTextureB : mp_layerDepthTextureA, viewProjection,
                      p_occlusion ? &p_occlusion->depth : nullptr, p_occlusion ? &p_occlusion->shading : nullptr);
            if (p_occlusion)
                occlusions.push_back(std::move(p_occlusion));
        }
    }
    // Ends the override early so that Composite runs under the caller's stencil test.
    stencilTest = {};
    mp_layerFrameBufferA->DiscardContents(false, true, true);
    mp_layerFrameBufferB->DiscardContents(false, true, true);
    Composite();
}

void TransparentGeometryProcessor::AttachLayerStencil(IFrameBuffer const& i_target)
{
    // A target whose stencil shares its packed depth texture is copied into the layers as whole pixels, which GL
    // drivers do as a plain copy; the depth alone out of a packed format takes a drawn copy on Mesa.
    KnownPixelFormat const depthFormat = mp_layerDepthTextureA->GetFormat();
    bool const packed = IsStencilRenderable(depthFormat) && i_target.HasStencilBuffer() &&
                        i_target.GetStencilBufferFormat() == depthFormat &&
                        i_target.GetDepthBufferFormat() == depthFormat;
    mp_layerFrameBufferA->SetStencilAttachment(packed ? mp_layerDepthTextureA : nullptr);
    mp_layerFrameBufferB->SetStencilAttachment(packed ? mp_layerDepthTextureB : nullptr);
}

void TransparentGeometryProcessor::InitialiseLayerDepth(std::vector<WorldSpaceFaces> const& i_opaque,
                                                        FrameBuffer& io_layer,
                                                        std::shared_ptr<IFrameBuffer> const& ip_target,
                                                        RectPixels const* ip_copied,
                                                        Matrix<float> const& i_viewProjection)
{
    if (ip_copied) {
        io_layer.BlitFrom(ip_target, FrameBufferBlitMask::Depth | FrameBufferBlitMask::Stencil, *ip_copied);
        return;
    }
    Device& device = *mp_context->GetDevice();
    device.Clear(1.0, 0);
    if (i_opaque.empty())
        return;
    // From layer 1 on, the colour texture attached here already holds the earlier layers, so this
    // depth-only drawing must not touch it.
    auto const colorMask = state::CreateScopedState(device.GetContextState()->ColorMask, c_noColorWrites);
    for (WorldSpaceFaces const& faces : i_opaque) {
        auto const orientations = state::CreateScopedState(device.FaceOrientations, faces.GetOrientations());
        WorldSpaceGeometry const& geometry = faces.GetGeometry();
        Matrix<float> const modelViewProjection = i_viewProjection * geometry.GetWorldTransform();
        // Clipped like the visible surface; an unclipped draw would let cut-away parts hide what
        // is behind them.
        if (std::optional<Plane<float>> const plane = TransparentGeometryProcessorClipPlane(geometry, i_viewProjection))
            mp_constantProgram->Run(geometry.GetGeometryBuffer(), *plane, modelViewProjection, c_transparentBlack);
        else
            mp_constantProgram->Run(geometry.GetGeometryBuffer(), modelViewProjection, c_transparentBlack);
    }
}

void TransparentGeometryProcessor::PeelLayer(std::vector<MaterialDrawingProgramRun> const& i_runs,
                                             std::shared_ptr<Texture2D> const& ip_previousDepth,
                                             Matrix<float> const& i_viewProjection, OcclusionQuery* iop_depthCount,
                                             OcclusionQuery* iop_shadingCount)
{
    Device& device = *mp_context->GetDevice();
    ContextState& state = *device.GetContextState();
    auto const counted = [](OcclusionQuery* iop_count, auto&& i_draw) {
        if (iop_count)
            iop_count->Count(i_draw);
        else
            i_draw();
    };
    // First pass: leaves in this layer's depth the nearest depth lying behind the previous layer.
    // The shading pass compares with it, so the order is fixed.
    counted(iop_depthCount, [&] {
        // Ends with the lambda, so colour writes are back for the shading pass.
        auto const colorMask = state::CreateScopedState(state.ColorMask, c_noColorWrites);
        // The sides of one surface, queued one after the other, write their depths in one draw: the nearest
        // depth of a pixel is the same whatever the order of its fragments.
        for (std::size_t first = 0; first < i_runs.size();) {
            WorldSpaceGeometry const& geometry = i_runs[first].GetFaces().GetGeometry();
            Flags<FaceOrientation> sides = i_runs[first].GetFaces().GetOrientations();
            std::size_t next = first + 1;
            // Only neighbours merge: back of S, front of S, then T makes two draws, while S, T, S
            // makes three.
            for (; next < i_runs.size() && IsSameSurface(geometry, i_runs[next].GetFaces().GetGeometry()); ++next)
                sides = sides | i_runs[next].GetFaces().GetOrientations();
            first = next;
            auto const orientations = state::CreateScopedState(device.FaceOrientations, sides);
            Matrix<float> const modelViewProjection = i_viewProjection * geometry.GetWorldTransform();
            if (std::optional<Plane<float>> const plane =
                    TransparentGeometryProcessorClipPlane(geometry, i_viewProjection))
                mp_depthPeelingProgram->Run(geometry.GetGeometryBuffer(), *plane, modelViewProjection,
                                            ip_previousDepth);
            else
                mp_depthPeelingProgram->Run(geometry.GetGeometryBuffer(), modelViewProjection, ip_previousDepth);
        }
    });
    // Only the fragments at the peeled depth pass, each going under the layers before it.
    auto const blendFunction = state::CreateScopedState(state.BlendFunction, c_underBlending);
    // Example with premultiplied colours: 0.6 at alpha 0.6 in front leaves a weight of 0.4, so a
    // layer of 0.5 at alpha 0.5 adds 0.2 and both colour and alpha become 0.8.
    auto const blending = state::CreateScopedState(state.Blend, true);
    // Passing needs identical depths: a material program that computes the position even slightly
    // differently from the peeling program loses its pixels here.
    auto const depthFunction = state::CreateScopedState(state.DepthFunc, GLenum(GL_EQUAL));
    std::shared_ptr<ResourceLibrary> const p_resources = mp_context->GetResources();
    counted(iop_shadingCount, [&] {
        for (MaterialDrawingProgramRun const& run : i_runs)
            run.Run(p_resources);
    });
}

void TransparentGeometryProcessor::Composite()
{
    ContextState& state = *mp_context->GetDevice()->GetContextState();
    // Hidden fragments were already rejected against the layers' depth, so the quad must not be
    // tested again at a depth of its own.
    auto const depthTest = state::CreateScopedState(state.DepthTest, false);
    auto const blending = state::CreateScopedState(state.Blend, true);
    auto const blendFunction = state::CreateScopedState(state.BlendFunction, c_overBlending);
    // An accumulated alpha of 0.8 leaves 0.2 of the target showing; alpha 0, where no layer drew,
    // leaves it unchanged.
    mp_textureProgram->Run(mp_compositeQuad, mp_layerColorTexture);
    mp_layerFrameBufferA->DiscardContents(true, false, false);
}

void TransparentGeometryProcessor::PrepareResources(SizePixels const& i_size)
{
    std::shared_ptr<Device> const p_device = mp_context->GetDevice();
    SizePixels const allocation = GetPassAllocationSize(i_size);

    if (!mp_layerColorTexture)
        mp_layerColorTexture = Texture2D::Create(p_device, i_size, allocation, KnownPixelFormat::RGBA8);

    KnownPixelFormat const depthFormat = LayerDepthFormat(*p_device);
    // One test serves both textures because they are made together. On the first call no frame
    // buffer exists yet, and the attaching is done further down instead.
    if (!mp_layerDepthTextureA || mp_layerDepthTextureA->GetFormat() != depthFormat) {
        mp_layerDepthTextureA = Texture2D::Create(p_device, i_size, allocation, depthFormat);
        mp_layerDepthTextureB = Texture2D::Create(p_device, i_size, allocation, depthFormat);
        if (mp_layerFrameBufferA) {
            mp_layerFrameBufferA->SetDepthAttachment(mp_layerDepthTextureA);
            mp_layerFrameBufferB->SetDepthAttachment(mp_layerDepthTextureB);
        }
    }

    // Built in locals and stored at the end: if a step throws, both members stay null and the next
    // call starts over.
    if (!mp_layerFrameBufferA) {
        auto p_frameBufferA = FrameBuffer::Create(p_device);
        auto p_frameBufferB = FrameBuffer::Create(p_device);
        p_frameBufferA->SetColorAttachment(mp_layerColorTexture);
        p_frameBufferB->SetColorAttachment(mp_layerColorTexture);
        p_frameBufferA->SetDepthAttachment(mp_layerDepthTextureA);
        p_frameBufferB->SetDepthAttachment(mp_layerDepthTextureB);
        mp_layerFrameBufferA = std::move(p_frameBufferA);
        mp_layerFrameBufferB = std::move(p_frameBufferB);
    }

    if (!mp_compositeQuad) {
        auto p_quad = GeometryBuffer::Create(p_device, GeometryType::Triangles);
        LoadFullscreenQuad(*p_quad, i_size, mp_layerColorTexture->GetAllocationSize());
        mp_compositeQuad = std::move(p_quad);
    }

    // mp_textureProgram is assigned last and so marks all three as fetched; a throw before that
    // has them fetched again next time.
    if (!mp_textureProgram) {
        ProgramCache& programs = mp_context->GetResources()->GetProgramCache();
        auto p_texture = programs.GetProgram<TextureDrawingProgram>();
        mp_depthPeelingProgram = programs.GetProgram<DepthPeelingDrawingProgram>();
        mp_constantProgram = programs.GetProgram<ConstantDrawingProgram>();
        mp_textureProgram = std::move(p_texture);
    }

    // The colour texture's size stands for the depth textures and the quad as well, so they must
    // be changed together.
    if (mp_layerColorTexture->GetWorkingSize() != i_size) {
        if (p_device->HasBug(KnownDriverBug::AttachedTextureResizeFails) &&
            mp_layerColorTexture->GetAllocationSize() != allocation) {
            // With this driver bug an attached texture must not change its allocation: the old one
            // is let go from both frame buffers and a new one attached.
            mp_layerColorTexture.reset();
            mp_layerFrameBufferA->SetColorAttachment(nullptr);
            mp_layerFrameBufferB->SetColorAttachment(nullptr);
            mp_layerColorTexture = Texture2D::Create(p_device, i_size, allocation, KnownPixelFormat::RGBA8);
            mp_layerFrameBufferA->SetColorAttachment(mp_layerColorTexture);
            mp_layerFrameBufferB->SetColorAttachment(mp_layerColorTexture);
        } else {
            ResizePassBuffer(*mp_layerColorTexture, i_size, allocation);
        }
        ResizePassBuffer(*mp_layerDepthTextureA, i_size, allocation);
        ResizePassBuffer(*mp_layerDepthTextureB, i_size, allocation);
        LoadFullscreenQuad(*mp_compositeQuad, i_size, allocation);
    }
}

} // namespace vek

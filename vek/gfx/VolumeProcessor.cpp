/*
 * Draws a volume in four passes that hand their results on through textures. Process takes the
 * queued entries, lets PrepareResources match the buffers to the target, then renders the exit
 * depths, the entry depths with a stencil mark, the rays between them, and a blend of the ray
 * image onto the caller's frame buffer. The order matters: the rays read both depth textures and
 * the entry stencil, and the blend reads the ray image. Scoped states confine each pass's settings
 * and target to its block.
 */
#include "vek/gfx/VolumeProcessor.h"

#include "vek/gfx/ConstantDrawingProgram.h"
#include "vek/gfx/Device.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/GeometryBuffer.h"
#include "vek/gfx/Internal/RenderPassSupport.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/ProgramCache.h"
#include "vek/gfx/QuadTriangleSource.h"
#include "vek/gfx/RaycastDrawingProgramRunner.h"
#include "vek/gfx/RaycastMode.h"
#include "vek/gfx/RenderBuffer.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/SwapChain.h"
#include "vek/gfx/Texture2D.h"
#include "vek/gfx/Texture3D.h"
#include "vek/gfx/TextureDrawingProgram.h"
#include "vek/gfx/UserClipPlanes.h"
#include "vek/gfx/gl/ContextState.h"
#include "vek/gfx/gl/ScopedState.h"
#include "vek/gfx/scenegraph/Volume.h"
#include "vek/logging/DefaultLog.h"
#include "vek/math3d/Plane.h"

#include <GL/glcorearb.h>

#include <stdexcept>
#include <utility>

namespace vek {

namespace {

using state::CreateScopedState;

ColorWriteMask const c_noColor{false, false, false, false};
Color const c_white(1.0f, 1.0f, 1.0f, 1.0f);

// Draws every occluder depth-only with its own faces and first clip plane, under the caller's depth and
// stencil states.
void DrawOccluders(Device& io_device, ConstantDrawingProgram& io_program,
                   std::vector<WorldSpaceFaces> const& i_occluders, Matrix<float> const& i_view_projection)
{
    for (WorldSpaceFaces const& faces : i_occluders) {
        WorldSpaceGeometry const& geometry = faces.GetGeometry();
        auto const orientation = CreateScopedState(io_device.FaceOrientations, faces.GetOrientations());
        Matrix<float> const transform = i_view_projection * geometry.GetWorldTransform();
        std::shared_ptr<UserClipPlanes const> const planes = geometry.GetUserClipPlanes();
        // Planes are kept in world space, so the plane is multiplied by the view-projection alone,
        // while transform also includes the geometry's world matrix. An empty set is drawn like a
        // null one, since begin() must not be dereferenced then.
        if (planes && !planes->IsEmpty())
            io_program.Run(geometry.GetGeometryBuffer(), i_view_projection * *planes->begin(), transform, c_white);
        else
            io_program.Run(geometry.GetGeometryBuffer(), transform, c_white);
    }
}

} // namespace

VolumeProcessor::VolumeProcessor(std::shared_ptr<RenderContext> ip_context,
                                 std::shared_ptr<LightingSetupDescription> ip_lighting_setup)
    : mp_context(std::move(ip_context)), mp_lighting(std::move(ip_lighting_setup))
{
    // Tests the members, since the parameters have been moved from by now and would be null even
    // for good arguments.
    if (!mp_context)
        throw std::invalid_argument("ip_context cannot be null");
    if (!mp_lighting)
        throw std::invalid_argument("ip_lighting_setup cannot be null");
}

VolumeProcessor::~VolumeProcessor() = default;

void VolumeProcessor::AddOpaqueGeometry(WorldSpaceFaces i_faces)
{
    m_occluders.push_back(std::move(i_faces));
}

void VolumeProcessor::AddVolume(WorldSpaceVolume i_volume)
{
    // Only a volume with a raycast mode takes the slot; one without leaves it free for the next.
    // Once the slot is taken, even a volume without a mode is logged, as this test comes first.
    if (!m_volumes.empty()) {
        DefaultLog::Start(Log::Error) << "The VolumeProcessor only supports one volume" << std::endl;
        return;
    }
    if (i_volume.GetVolume()->GetRaycastMode())
        m_volumes.push_back(std::move(i_volume));
}

void VolumeProcessor::Process()
{
    // Taken out first: a failed frame must not leave its entries to the next one.
    std::vector<WorldSpaceFaces> const occluders = std::exchange(m_occluders, {});
    std::deque<WorldSpaceVolume> const volumes = std::exchange(m_volumes, {});
    // Occluders queued for a frame without a volume are dropped here, before a target is asked
    // for.
    if (volumes.empty())
        return;

    Device& device = *mp_context->GetDevice();
    std::shared_ptr<ResourceLibrary> const resources = mp_context->GetResources();
    ContextState& state = *device.GetContextState();

    PrepareResources(GetPassTarget(device, "VolumeProcessor")->GetWorkingSize());

    WorldSpaceVolume const& volume = volumes.front();
    scenegraph::Volume const& node = *volume.GetVolume();
    Rect<float, 3> const bounds = node.GetFullVolumeBounds();
    Point<float, 3> const& o = bounds.GetOrigin();
    Vector<float, 3> const& s = bounds.GetExtent();
    // Maps a point p of the bounds to texture coordinates (p - o) / s, so the box becomes 0 to 1
    // on each axis. With o = -2 and s = 4 the scale is 0.25 and the offset 0.5: -2 gives 0 and 2
    // gives 1. Every extent must be non-zero.
    Matrix<float> const textureMatrix(
        Point<float, 3>(-o[0] / s[0], -o[1] / s[1], -o[2] / s[2]), Vector<float, 3>(1.0f / s[0], 0.0f, 0.0f),
        Vector<float, 3>(0.0f, 1.0f / s[1], 0.0f), Vector<float, 3>(0.0f, 0.0f, 1.0f / s[2]));

    Matrix<float> const viewProjection = device.GetViewProjection();
    Matrix<float> const hullTransform = viewProjection * volume.GetWorldTransform();
    std::shared_ptr<IGeometryBuffer> const hull = resources->GetGeometry().FindOrCreate(node.GetBoundingGeometry());
    std::shared_ptr<ConstantDrawingProgram> const constant =
        resources->GetProgramCache().GetProgram<ConstantDrawingProgram>();

    // Exit depth: the farthest back face, or the nearest occluder in front of it.
    {
        auto const mask = CreateScopedState(state.ColorMask, c_noColor);
        auto const target = CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_exitFrameBuffer));
        auto const depthTest = CreateScopedState(state.DepthTest, true);
        // Depth starts at 0 so that GL_GREATER keeps the farthest back face: faces at 0.6 and 0.8
        // leave 0.8. An occluder at 0.7 then passes GL_LEQUAL and shortens the ray to 0.7, while
        // one at 0.9 fails. Where the hull has no back face the depth stays 0.
        device.Clear(0.0);
        {
            auto const depthFunc = CreateScopedState(state.DepthFunc, GL_GREATER);
            auto const faces =
                CreateScopedState(device.FaceOrientations, Flags<FaceOrientation>(FaceOrientation::Back));
            constant->Run(hull, hullTransform, c_white);
            device.SetInvertedNormals(false);
        }
        if (!occluders.empty()) {
            auto const depthFunc = CreateScopedState(state.DepthFunc, GL_LEQUAL);
            DrawOccluders(device, *constant, occluders, viewProjection);
        }
    }

    // Entry depth and the stencil of the pixels to cast: nearest front face, 0 where an occluder hides it.
    {
        auto const mask = CreateScopedState(state.ColorMask, c_noColor);
        auto const target = CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_entryFrameBuffer));
        auto const depthTest = CreateScopedState(state.DepthTest, true);
        // Here GL_LESS keeps the nearest front face: faces at 0.3 and 0.5 leave depth 0.3 and
        // stencil 1. An occluder at 0.2 then passes and sets the stencil to 0, while one at 0.7
        // fails and leaves the mark. Pixels without a front face keep the cleared 0 and get no
        // rays.
        device.Clear(1.0, 0);
        {
            auto const stencilTest = CreateScopedState(state.StencilTest, true);
            auto const stencilOp = CreateScopedState(state.StencilOperation, StencilOp{GL_KEEP, GL_KEEP, GL_REPLACE});
            // GL_REPLACE writes the reference value 1. The zero mask applies only to the
            // comparison, which GL_ALWAYS ignores, so it does not alter what is written.
            auto const stencilFunc = CreateScopedState(state.StencilFunction, StencilFunc{GL_ALWAYS, 1, 0u});
            auto const depthFunc = CreateScopedState(state.DepthFunc, GL_LESS);
            auto const faces =
                CreateScopedState(device.FaceOrientations, Flags<FaceOrientation>(FaceOrientation::Front));
            constant->Run(hull, hullTransform, c_white);
        }
        if (!occluders.empty()) {
            auto const innerMask = CreateScopedState(state.ColorMask, c_noColor);
            auto const stencilTest = CreateScopedState(state.StencilTest, true);
            auto const stencilOp = CreateScopedState(state.StencilOperation, StencilOp{GL_KEEP, GL_KEEP, GL_REPLACE});
            auto const stencilFunc = CreateScopedState(state.StencilFunction, StencilFunc{GL_ALWAYS, 0, 0u});
            auto const depthFunc = CreateScopedState(state.DepthFunc, GL_LESS);
            DrawOccluders(device, *constant, occluders, viewProjection);
        }
    }

    // Rays only where the entry stencil is 1, between the two depths.
    {
        auto const stencilTest = CreateScopedState(state.StencilTest, true);
        auto const stencilOp = CreateScopedState(state.StencilOperation, StencilOp{GL_KEEP, GL_KEEP, GL_KEEP});
        auto const stencilFunc = CreateScopedState(state.StencilFunction, StencilFunc{GL_EQUAL, 1, 1u});
        auto const target =
            CreateScopedState(device.FrameBuffers, std::shared_ptr<IFrameBuffer>(mp_raycastFrameBuffer));
        device.Clear(Color(0.0f, 0.0f, 0.0f, 0.0f));
        // With the depth test off GL writes no depth either, so the entry depths stay intact
        // although their texture is attached to this target.
        auto const depthTest = CreateScopedState(state.DepthTest, false);
        std::shared_ptr<Texture3D> const volumeTexture =
            resources->Get3DTextures().FindOrCreate(node.GetVolumeTexture());
        device.SetWorld(volume.GetWorldTransform());
        RaycastDrawingProgramRunner const runner(mp_fullScreenQuad, volumeTexture, mp_entryTexture, mp_exitTexture,
                                                 textureMatrix, bounds, resources, mp_lighting);
        // The mode is not checked again after AddVolume, so the node must keep one until here.
        node.GetRaycastMode()->Accept(runner);
    }

    // The raycast image is premultiplied.
    {
        auto const blend = CreateScopedState(state.Blend, true);
        // Each channel becomes source + destination * (1 - alpha): a ray value of 0.3 at alpha 0.5
        // over 0.8 gives 0.3 + 0.4 = 0.7. Pixels without rays hold the cleared transparent black
        // and leave the destination as it was.
        auto const blendFunc = CreateScopedState(
            state.BlendFunction, BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
        resources->GetProgramCache().GetProgram<TextureDrawingProgram>()->Run(mp_fullScreenQuad, mp_raycastTexture);
    }
}

void VolumeProcessor::PrepareResources(SizePixels const& i_size)
{
    std::shared_ptr<Device> const device = mp_context->GetDevice();
    SizePixels const allocation = SwapChain::CalculateAllocationSize(i_size);
    // A failure part way leaves nothing half made: the next frame starts over.
    try {
        // The entry texture stands for the whole set: it is made first and any failure releases
        // everything, so if it exists the other buffers do too.
        if (!mp_entryTexture) {
            mp_entryTexture = Texture2D::Create(device, i_size, allocation, KnownPixelFormat::Depth24Stencil8);
            mp_exitTexture = Texture2D::Create(device, i_size, allocation, KnownPixelFormat::Depth24Stencil8);
            mp_colorRenderBuffer = CreatePassRenderBuffer(device, i_size, allocation, KnownPixelFormat::RGB8);
            mp_raycastTexture = Texture2D::Create(device, i_size, allocation, KnownPixelFormat::RGBA8);
            CreateFrameBuffers();
            mp_fullScreenQuad = GeometryBuffer::Create(device, GeometryType::Triangles);
        } else if (mp_entryTexture->GetWorkingSize() != i_size) {
            // The frame buffers are dropped before their attachments are resized and built anew
            // afterwards, so none is carried over from the old size.
            mp_entryFrameBuffer.reset();
            mp_exitFrameBuffer.reset();
            mp_raycastFrameBuffer.reset();
            ResizePassBuffer(*mp_entryTexture, i_size, allocation);
            ResizePassBuffer(*mp_exitTexture, i_size, allocation);
            ResizePassBuffer(*mp_colorRenderBuffer, i_size, allocation);
            ResizePassBuffer(*mp_raycastTexture, i_size, allocation);
            CreateFrameBuffers();
        } else {
            return;
        }
        // Reached after creation and after a resize alike, because the quad is built from the
        // working and allocated sizes.
        mp_fullScreenQuad->Load(*QuadTriangleSource::CreateFullscreen(i_size, allocation),
                                VertexAttribute::Position3D | VertexAttribute::TextureCoords2D);
    } catch (...) {
        ReleaseResources();
        throw;
    }
}

void VolumeProcessor::CreateFrameBuffers()
{
    std::shared_ptr<Device> const device = mp_context->GetDevice();
    mp_entryFrameBuffer = FrameBuffer::Create(device);
    // Both depth passes share this colour buffer, since they run with colour writes masked off and
    // leave nothing in it.
    mp_entryFrameBuffer->SetColorAttachment(mp_colorRenderBuffer);
    mp_entryFrameBuffer->SetDepthAttachment(mp_entryTexture);
    mp_entryFrameBuffer->SetStencilAttachment(mp_entryTexture);
    mp_exitFrameBuffer = FrameBuffer::Create(device);
    mp_exitFrameBuffer->SetColorAttachment(mp_colorRenderBuffer);
    mp_exitFrameBuffer->SetDepthAttachment(mp_exitTexture);
    mp_exitFrameBuffer->SetStencilAttachment(nullptr);
    mp_raycastFrameBuffer = FrameBuffer::Create(device);
    mp_raycastFrameBuffer->SetColorAttachment(mp_raycastTexture);
    // Attaching the entry texture lets the ray pass test the stencil marks of the entry pass.
    mp_raycastFrameBuffer->SetStencilAttachment(mp_entryTexture);
    mp_raycastFrameBuffer->SetDepthAttachment(mp_entryTexture);
}

// Copes with a half-built set, as resetting an empty pointer does nothing. Afterwards
// mp_entryTexture is null, which sends the next PrepareResources down the creation path.
void VolumeProcessor::ReleaseResources()
{
    mp_entryFrameBuffer.reset();
    mp_exitFrameBuffer.reset();
    mp_raycastFrameBuffer.reset();
    mp_fullScreenQuad.reset();
    mp_raycastTexture.reset();
    mp_colorRenderBuffer.reset();
    mp_exitTexture.reset();
    mp_entryTexture.reset();
}

} // namespace vek

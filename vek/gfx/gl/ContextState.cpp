/*
 * Ties pieces of GL state to trackers, each made of a starting value and a setter function, some
 * with commit flags. The setters make the matching GL call when a tracker sends its value. Commit
 * flushes the trackers that ForEachTracker visits, PreClearCommit a few needed by a clear. The
 * setters use whichever context is current at that moment, so the context this state describes
 * must be current whenever a value is sent.
 */
#include "vek/gfx/gl/ContextState.h"

#include "vek/gfx/DeviceContext.h"

namespace vek {

namespace {

using state::ECommitBehavior;

Flags<ECommitBehavior> const kLazy = ECommitBehavior::LazyRestore;
// For the trackers whose value names a GL object.
Flags<ECommitBehavior> const kLazyBinding = ECommitBehavior::LazyRestore | ECommitBehavior::BindsObject;

void EnableCapability(GLenum i_capability, bool i_enable)
{
    GLFunctions const& gl = GetCurrentGLFunctions();
    if (i_enable)
        gl.glEnable(i_capability);
    else
        gl.glDisable(i_capability);
}

void BindVAO(unsigned int i_name)
{
    GetCurrentGLFunctions().glBindVertexArray(i_name);
}

// GL_FRAMEBUFFER binds the draw and the read target together, so one tracked name covers both.
void BindFramebuffer(unsigned int i_name)
{
    GetCurrentGLFunctions().glBindFramebuffer(GL_FRAMEBUFFER, i_name);
}

void BindRenderbuffer(unsigned int i_name)
{
    GetCurrentGLFunctions().glBindRenderbuffer(GL_RENDERBUFFER, i_name);
}

void SetActiveTexture(int const& i_unit)
{
    GetCurrentGLFunctions().glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i_unit));
}

void SetUseProgram(unsigned int i_program)
{
    GetCurrentGLFunctions().glUseProgram(i_program);
}

void EnableDepthTest(bool i_enable)
{
    EnableCapability(GL_DEPTH_TEST, i_enable);
}

void SetDepthFunc(unsigned int i_function)
{
    GetCurrentGLFunctions().glDepthFunc(i_function);
}

void SetDepthRange(std::pair<double, double> i_range)
{
    GetCurrentGLFunctions().glDepthRange(i_range.first, i_range.second);
}

void EnableStencilTest(bool i_enable)
{
    EnableCapability(GL_STENCIL_TEST, i_enable);
}

// Applies to front and back faces alike. The mask limits the bits compared, not the bits written,
// which glStencilMask governs.
void SetStencilFunc(StencilFunc i_function)
{
    GetCurrentGLFunctions().glStencilFunc(i_function.function, i_function.reference, i_function.mask);
}

void SetStencilOp(StencilOp i_operation)
{
    GetCurrentGLFunctions().glStencilOp(i_operation.stencilFail, i_operation.depthFail, i_operation.depthPass);
}

void SetStencilMask(unsigned int i_mask)
{
    GetCurrentGLFunctions().glStencilMask(i_mask);
}

void SetViewportSize(SizePixels i_size)
{
    GetCurrentGLFunctions().glViewport(0, 0, static_cast<GLsizei>(i_size.GetWidth()),
                                       static_cast<GLsizei>(i_size.GetHeight()));
}

void EnableCullFace(bool i_enable)
{
    EnableCapability(GL_CULL_FACE, i_enable);
}

// Names the faces that are thrown away, not the ones drawn, and has an effect only while
// GL_CULL_FACE is enabled.
void SetCullFaceMode(unsigned int i_mode)
{
    GetCurrentGLFunctions().glCullFace(i_mode);
}

void EnableBlend(bool i_enable)
{
    EnableCapability(GL_BLEND, i_enable);
}

void SetBlendFunc(BlendFunc i_function)
{
    GetCurrentGLFunctions().glBlendFuncSeparate(i_function.sourceColor, i_function.destinationColor,
                                                i_function.sourceAlpha, i_function.destinationAlpha);
}

void SetColorWriteMask(ColorWriteMask i_mask)
{
    GetCurrentGLFunctions().glColorMask(i_mask.red, i_mask.green, i_mask.blue, i_mask.alpha);
}

void SetScissorTest(bool i_enable)
{
    EnableCapability(GL_SCISSOR_TEST, i_enable);
}

void SetScissorRect(RectPixels i_rect)
{
    GetCurrentGLFunctions().glScissor(i_rect.GetOriginX(), i_rect.GetOriginY(), static_cast<GLsizei>(i_rect.GetWidth()),
                                      static_cast<GLsizei>(i_rect.GetHeight()));
}

void SetClearColor(Color const& i_color)
{
    GetCurrentGLFunctions().glClearColor(i_color.red, i_color.green, i_color.blue, i_color.alpha);
}

// Changes only what later clears write; nothing is cleared by this call.
void SetClearDepth(double const& i_depth)
{
    GetCurrentGLFunctions().glClearDepth(i_depth);
}

void SetClearStencil(int const& i_stencil)
{
    GetCurrentGLFunctions().glClearStencil(i_stencil);
}

} // namespace

std::shared_ptr<ContextState> ContextState::Create()
{
    return std::make_shared<ContextState>();
}

// Many starting values are GL's own defaults, such as GL_LESS with the depth test off. GL takes
// its first viewport and scissor box from the window, so 1 by 1 and 100 by 100 are just starting
// points.
ContextState::ContextState()
    : VertexArrayBinding(0u, &BindVAO, kLazyBinding), FrameBufferBinding(0u, &BindFramebuffer, kLazyBinding),
      RenderBufferBinding(0u, &BindRenderbuffer, kLazyBinding), ActiveTextureUnit(0, &SetActiveTexture),
      Program(0u, &SetUseProgram, kLazy), DepthTest(false, &EnableDepthTest, kLazy),
      DepthFunc(GL_LESS, &SetDepthFunc, kLazy), DepthRange({0.0, 1.0}, &SetDepthRange, kLazy),
      StencilTest(false, &EnableStencilTest, kLazy),
      StencilFunction(StencilFunc{GL_ALWAYS, 0, 0xFF}, &SetStencilFunc, kLazy),
      StencilOperation(StencilOp{GL_KEEP, GL_KEEP, GL_KEEP}, &SetStencilOp, kLazy),
      StencilMask(0xFFu, &SetStencilMask, kLazy), Viewport(SizePixels(1, 1), &SetViewportSize, kLazy),
      CullFace(false, &EnableCullFace, kLazy), CullFaceMode(GL_BACK, &SetCullFaceMode, kLazy),
      Blend(false, &EnableBlend, kLazy),
      BlendFunction(BlendFunc{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}, &SetBlendFunc, kLazy),
      ColorMask(ColorWriteMask{}, &SetColorWriteMask, kLazy), ScissorTest(false, &SetScissorTest, kLazy),
      ScissorRect(RectPixels(0, 0, 100, 100), &SetScissorRect, kLazy), ClearColor(Color(), &SetClearColor),
      ClearDepth(1.0, &SetClearDepth), ClearStencil(0, &SetClearStencil)
{
    TextureBindings.reserve(TextureUnitCount);
    for (int unit = 0; unit < TextureUnitCount; ++unit) {
        // Captures this, so the object must stay at its address for as long as its trackers are
        // used.
        auto bindOnUnit = [this, unit](TextureBindingParameters i_new, TextureBindingParameters) {
            // glBindTexture acts on the active unit, so the unit has to reach GL first; otherwise
            // the texture would land on whichever unit was active.
            ActiveTextureUnit.Set(unit);
            GetCurrentGLFunctions().glBindTexture(i_new.target, i_new.name);
        };
        TextureBindings.emplace_back(TextureBindingParameters{0, GL_TEXTURE_2D}, bindOnUnit, kLazyBinding);
    }
}

void ContextState::Commit()
{
    ForEachTracker([](char const*, auto& io_tracker) { io_tracker.Commit(); });
}

void ContextState::PreClearCommit()
{
    // glClear obeys the colour mask and the scissor box and writes to the bound frame buffer. A
    // change to them still pending would leave part of the target uncleared or clear the wrong
    // one.
    ColorMask.Commit();
    ScissorRect.Commit();
    ScissorTest.Commit();
    FrameBufferBinding.Commit();
}

void ContextState::InvalidateAll()
{
    ForEachTracker([](char const*, auto& io_tracker) { io_tracker.Invalidate(); });
    // These four are the trackers built without a lazy flag, and they are invalidated by name.
    ActiveTextureUnit.Invalidate();
    ClearColor.Invalidate();
    ClearDepth.Invalidate();
    ClearStencil.Invalidate();
}

} // namespace vek

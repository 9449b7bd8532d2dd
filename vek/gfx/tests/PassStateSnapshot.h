#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/gl/ContextState.h"

#include <sstream>
#include <string>

namespace VekGfxTests {

// What a render pass must leave as it found it, as text for readable failures: every tracker's value in force
// and stack depth, the device's frame-buffer and face-orientation stacks.
inline std::string DescribeTrackers(vek::Device const& i_device)
{
    vek::ContextState const& state = *i_device.GetContextState();
    std::ostringstream text;
    auto const depth = [&](char const* ip_name, auto const& i_tracker) {
        text << ip_name << '#' << i_tracker.GetDepth() << ' ';
    };
    text << "depthTest=" << state.DepthTest.Top() << " depthFunc=" << state.DepthFunc.Top()
         << " depthRange=" << state.DepthRange.Top().first << ',' << state.DepthRange.Top().second
         << " stencilTest=" << state.StencilTest.Top() << " stencilFunc=" << state.StencilFunction.Top().function << ','
         << state.StencilFunction.Top().reference << ',' << state.StencilFunction.Top().mask
         << " stencilOp=" << state.StencilOperation.Top().stencilFail << ',' << state.StencilOperation.Top().depthFail
         << ',' << state.StencilOperation.Top().depthPass << " stencilMask=" << state.StencilMask.Top()
         << " blend=" << state.Blend.Top() << " blendFunc=" << state.BlendFunction.Top().sourceColor << ','
         << state.BlendFunction.Top().destinationColor << ',' << state.BlendFunction.Top().sourceAlpha << ','
         << state.BlendFunction.Top().destinationAlpha << " colorMask=" << state.ColorMask.Top().red
         << state.ColorMask.Top().green << state.ColorMask.Top().blue << state.ColorMask.Top().alpha
         << " scissorTest=" << state.ScissorTest.Top() << " scissor=" << state.ScissorRect.Top().GetOriginX() << ','
         << state.ScissorRect.Top().GetOriginY() << ',' << state.ScissorRect.Top().GetWidth() << ','
         << state.ScissorRect.Top().GetHeight() << " cullFace=" << state.CullFace.Top()
         << " cullFaceMode=" << state.CullFaceMode.Top() << " frameBuffer=" << state.FrameBufferBinding.Top()
         << " viewport=" << state.Viewport.Top().GetWidth() << 'x' << state.Viewport.Top().GetHeight()
         << " program=" << state.Program.Top() << " | ";
    depth("DepthTest", state.DepthTest);
    depth("DepthFunc", state.DepthFunc);
    depth("StencilTest", state.StencilTest);
    depth("StencilFunction", state.StencilFunction);
    depth("StencilOperation", state.StencilOperation);
    depth("Blend", state.Blend);
    depth("BlendFunction", state.BlendFunction);
    depth("ColorMask", state.ColorMask);
    depth("ScissorTest", state.ScissorTest);
    depth("ScissorRect", state.ScissorRect);
    depth("CullFace", state.CullFace);
    depth("FrameBufferBinding", state.FrameBufferBinding);
    depth("Viewport", state.Viewport);
    for (std::size_t unit = 0; unit < state.TextureBindings.size(); ++unit)
        text << "texture" << unit << '=' << state.TextureBindings[unit].Top().name << '#'
             << state.TextureBindings[unit].GetDepth() << ' ';
    text << "| frameBuffers#" << i_device.FrameBuffers.GetDepth() << '='
         << (i_device.FrameBuffers.Top() ? i_device.FrameBuffers.Top()->GetName() : 0u) << " faces#"
         << i_device.FaceOrientations.GetDepth() << '=' << i_device.FaceOrientations.Top().GetBits();
    return text.str();
}

// The GL state the trackers stand for, read back from the context after committing what is pending.
inline std::string DescribeGLState(vek::Device const& i_device)
{
    i_device.GetContextState()->Commit();
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    std::ostringstream text;
    auto const read = [&](char const* ip_name, GLenum i_name, int i_count) {
        GLint values[4] = {};
        gl.glGetIntegerv(i_name, values);
        text << ip_name << '=';
        for (int i = 0; i < i_count; ++i)
            text << values[i] << (i + 1 < i_count ? "," : " ");
    };
    read("depthTest", GL_DEPTH_TEST, 1);
    read("depthFunc", GL_DEPTH_FUNC, 1);
    read("stencilTest", GL_STENCIL_TEST, 1);
    read("stencilFunc", GL_STENCIL_FUNC, 1);
    read("stencilRef", GL_STENCIL_REF, 1);
    read("stencilValueMask", GL_STENCIL_VALUE_MASK, 1);
    read("stencilFail", GL_STENCIL_FAIL, 1);
    read("stencilDepthFail", GL_STENCIL_PASS_DEPTH_FAIL, 1);
    read("stencilDepthPass", GL_STENCIL_PASS_DEPTH_PASS, 1);
    read("blend", GL_BLEND, 1);
    read("blendSrcRgb", GL_BLEND_SRC_RGB, 1);
    read("blendDstRgb", GL_BLEND_DST_RGB, 1);
    read("blendSrcAlpha", GL_BLEND_SRC_ALPHA, 1);
    read("blendDstAlpha", GL_BLEND_DST_ALPHA, 1);
    read("colorMask", GL_COLOR_WRITEMASK, 4);
    read("scissorTest", GL_SCISSOR_TEST, 1);
    read("scissorBox", GL_SCISSOR_BOX, 4);
    read("cullFace", GL_CULL_FACE, 1);
    read("cullFaceMode", GL_CULL_FACE_MODE, 1);
    read("drawFrameBuffer", GL_DRAW_FRAMEBUFFER_BINDING, 1);
    read("viewport", GL_VIEWPORT, 4);
    return text.str();
}

} // namespace VekGfxTests

/*
 * Describes the rendering state as text, so that two snapshots around a pass can be compared and a
 * failure shows which entry changed. DescribeTrackers walks the trackers and prints each value
 * through the matching DescribeTrackerValue overload, then adds the device's own stacks.
 * DescribeGLState commits first and then queries the context, which changes GL state. To see what
 * a pass left pending, call DescribeTrackers before it.
 */
#pragma once

#include "vek/gfx/Device.h"
#include "vek/gfx/DeviceContext.h"
#include "vek/gfx/GLFunctions.h"
#include "vek/gfx/IFrameBuffer.h"
#include "vek/gfx/gl/ContextState.h"

#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace VekGfxTests {

// The values of the trackers, as text.
inline void DescribeTrackerValue(std::ostream& io_text, unsigned int i_value)
{
    // GLenum is an unsigned int, so constants print in decimal like object names do: GL_LESS reads
    // as 513.
    io_text << i_value;
}
// An exact match for flags, printed as 0 or 1.
inline void DescribeTrackerValue(std::ostream& io_text, bool i_value)
{
    io_text << i_value;
}
// Default stream precision is six significant digits, so a smaller difference between two ranges
// does not show.
inline void DescribeTrackerValue(std::ostream& io_text, std::pair<double, double> const& i_range)
{
    io_text << i_range.first << ',' << i_range.second;
}
// The target is printed beside the name, so name 0 on two different targets gives two different
// texts.
inline void DescribeTrackerValue(std::ostream& io_text, vek::TextureBindingParameters const& i_binding)
{
    io_text << i_binding.name << ',' << i_binding.target;
}
inline void DescribeTrackerValue(std::ostream& io_text, vek::StencilFunc const& i_function)
{
    io_text << i_function.function << ',' << i_function.reference << ',' << i_function.mask;
}
inline void DescribeTrackerValue(std::ostream& io_text, vek::StencilOp const& i_operation)
{
    io_text << i_operation.stencilFail << ',' << i_operation.depthFail << ',' << i_operation.depthPass;
}
inline void DescribeTrackerValue(std::ostream& io_text, vek::SizePixels const& i_size)
{
    io_text << i_size.GetWidth() << 'x' << i_size.GetHeight();
}
inline void DescribeTrackerValue(std::ostream& io_text, vek::BlendFunc const& i_function)
{
    io_text << i_function.sourceColor << ',' << i_function.destinationColor << ',' << i_function.sourceAlpha << ','
            << i_function.destinationAlpha;
}
// The four flags are written without separators, in the order red, green, blue, alpha.
inline void DescribeTrackerValue(std::ostream& io_text, vek::ColorWriteMask const& i_mask)
{
    io_text << i_mask.red << i_mask.green << i_mask.blue << i_mask.alpha;
}
inline void DescribeTrackerValue(std::ostream& io_text, vek::RectPixels const& i_rect)
{
    io_text << i_rect.GetOriginX() << ',' << i_rect.GetOriginY() << ',' << i_rect.GetWidth() << ','
            << i_rect.GetHeight();
}

// What a render pass must leave as it found it, as text for readable failures: every tracker's value in force
// and stack depth, the device's frame-buffer and face-orientation stacks.
inline std::string DescribeTrackers(vek::Device const& i_device)
{
    std::ostringstream text;
    // The generic lambda is instantiated for each tracker's value type and the overload is picked
    // at compile time. A tracker with a new value type needs an overload declared above this
    // function.
    i_device.GetContextState()->ForEachTracker([&](char const* ip_name, auto const& i_tracker) {
        text << ip_name << '=';
        DescribeTrackerValue(text, i_tracker.Top());
        // The depth exposes a missing pop that left an equal value on top.
        text << '#' << i_tracker.GetDepth() << ' ';
    });
    // A null frame buffer on top is written as 0, which is also the name of GL's default frame
    // buffer. These two entries put the depth before the value, the other way round from the
    // trackers.
    text << "| frameBuffers#" << i_device.FrameBuffers.GetDepth() << '='
         << (i_device.FrameBuffers.Top() ? i_device.FrameBuffers.Top()->GetName() : 0u) << " faces#"
         << i_device.FaceOrientations.GetDepth() << '=' << i_device.FaceOrientations.Top().GetBits();
    return text.str();
}

// The GL state the trackers stand for, read back from the context after committing what is pending.
inline std::string DescribeGLState(vek::Device const& i_device)
{
    // Pops only reach GL at a commit; without this the queries could still return values set by
    // the pass.
    i_device.GetContextState()->Commit();
    vek::GLFunctions const& gl = vek::GetCurrentGLFunctions();
    std::ostringstream text;
    auto const read = [&](char const* ip_name, GLenum i_name, int i_count) {
        // Four is the largest count asked for below. A failed query leaves zeros.
        GLint values[4] = {};
        gl.glGetIntegerv(i_name, values);
        text << ip_name << '=';
        // Commas separate the values of one entry and a space ends it, as in colorMask=1,1,1,1.
        for (int i = 0; i < i_count; ++i)
            text << values[i] << (i + 1 < i_count ? "," : " ");
    };
    read("depthTest", GL_DEPTH_TEST, 1);
    read("depthFunc", GL_DEPTH_FUNC, 1);
    read("stencilTest", GL_STENCIL_TEST, 1);
    // This and the other stencil names report the front-face state.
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
    // This is the draw binding; the read binding is a separate piece of state and is not queried.
    read("drawFrameBuffer", GL_DRAW_FRAMEBUFFER_BINDING, 1);
    read("viewport", GL_VIEWPORT, 4);
    return text.str();
}

} // namespace VekGfxTests

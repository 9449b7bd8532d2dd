#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/Color.h"
#include "vek/gfx/gl/BlendFunc.h"
#include "vek/gfx/gl/ColorWriteMask.h"
#include "vek/gfx/gl/RectPixels.h"
#include "vek/gfx/gl/SingleCachedState.h"
#include "vek/gfx/gl/SingleStateTracker.h"
#include "vek/gfx/gl/StencilFunc.h"
#include "vek/gfx/gl/StencilOp.h"
#include "vek/gfx/gl/TextureBindingParameters.h"

#include <VekUtility/SizePixels.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace vek {

// The GL state cache of one device: every piece of GL state the engine touches, as a tracker. Code pushes a
// value for the span of its work and pops it afterwards; Commit brings all pending state to GL before a draw.
// At creation the cache assumes the context is in the state of the initial values and issues no call until a
// value differs. Every tracker restores lazily.
// Threads: the thread that holds the device's context; no lock.
class VEKGFX_EXPORT ContextState
{
public:
    static constexpr int TextureUnitCount = 8;

    static std::shared_ptr<ContextState> Create();
    ContextState();

    ContextState(ContextState const&) = delete;
    ContextState& operator=(ContextState const&) = delete;

    // Every tracker, in the order of ForEachTracker.
    void Commit();
    // What a clear depends on, in this order: colour mask, scissor rectangle, scissor test, frame buffer.
    void PreClearCommit();
    // Makes every tracker and cached value apply its value to GL at its next commit or set, whatever the cache
    // believes GL holds: the barrier after GL calls the cache did not see, such as those of another library on a
    // shared context.
    void InvalidateAll();

    // Calls i_visit(name, tracker) for every tracker, in this order: vertex array, frame buffer, render buffer,
    // texture units 0 to 7, program, depth test, depth function, depth range, viewport, cull face, cull-face mode,
    // blend, blend function, colour mask, stencil test, stencil function, stencil operation, stencil mask, scissor
    // test, scissor rectangle. The one list of the trackers: whatever must reach all of them goes through it.
    template <class Visit> void ForEachTracker(Visit&& i_visit) { ForEachTrackerOf(*this, i_visit); }
    template <class Visit> void ForEachTracker(Visit&& i_visit) const { ForEachTrackerOf(*this, i_visit); }

    state::SingleStateTracker<unsigned int> VertexArrayBinding;
    state::SingleStateTracker<unsigned int> FrameBufferBinding;
    state::SingleStateTracker<unsigned int> RenderBufferBinding;
    // Element i binds on texture unit i, selecting the unit first when another one is active.
    std::vector<state::SingleStateTracker<TextureBindingParameters>> TextureBindings;
    state::SingleCachedState<int> ActiveTextureUnit;
    state::SingleStateTracker<unsigned int> Program;
    state::SingleStateTracker<bool> DepthTest;
    state::SingleStateTracker<unsigned int> DepthFunc;
    state::SingleStateTracker<std::pair<double, double>> DepthRange;
    state::SingleStateTracker<bool> StencilTest;
    state::SingleStateTracker<StencilFunc> StencilFunction;
    state::SingleStateTracker<StencilOp> StencilOperation;
    state::SingleStateTracker<unsigned int> StencilMask;
    state::SingleStateTracker<SizePixels> Viewport;
    state::SingleStateTracker<bool> CullFace;
    state::SingleStateTracker<unsigned int> CullFaceMode;
    state::SingleStateTracker<bool> Blend;
    state::SingleStateTracker<BlendFunc> BlendFunction;
    state::SingleStateTracker<ColorWriteMask> ColorMask;
    state::SingleStateTracker<bool> ScissorTest;
    state::SingleStateTracker<RectPixels> ScissorRect;
    state::SingleCachedState<Color> ClearColor;
    state::SingleCachedState<double> ClearDepth;
    state::SingleCachedState<int> ClearStencil;

private:
    template <class State, class Visit> static void ForEachTrackerOf(State& io_state, Visit& i_visit)
    {
        static char const* const textureBindingNames[TextureUnitCount] = {
            "TextureBindings[0]", "TextureBindings[1]", "TextureBindings[2]", "TextureBindings[3]",
            "TextureBindings[4]", "TextureBindings[5]", "TextureBindings[6]", "TextureBindings[7]"};
        i_visit("VertexArrayBinding", io_state.VertexArrayBinding);
        i_visit("FrameBufferBinding", io_state.FrameBufferBinding);
        i_visit("RenderBufferBinding", io_state.RenderBufferBinding);
        for (std::size_t unit = 0; unit < io_state.TextureBindings.size(); ++unit)
            i_visit(unit < TextureUnitCount ? textureBindingNames[unit] : "TextureBindings",
                    io_state.TextureBindings[unit]);
        i_visit("Program", io_state.Program);
        i_visit("DepthTest", io_state.DepthTest);
        i_visit("DepthFunc", io_state.DepthFunc);
        i_visit("DepthRange", io_state.DepthRange);
        i_visit("Viewport", io_state.Viewport);
        i_visit("CullFace", io_state.CullFace);
        i_visit("CullFaceMode", io_state.CullFaceMode);
        i_visit("Blend", io_state.Blend);
        i_visit("BlendFunction", io_state.BlendFunction);
        i_visit("ColorMask", io_state.ColorMask);
        i_visit("StencilTest", io_state.StencilTest);
        i_visit("StencilFunction", io_state.StencilFunction);
        i_visit("StencilOperation", io_state.StencilOperation);
        i_visit("StencilMask", io_state.StencilMask);
        i_visit("ScissorTest", io_state.ScissorTest);
        i_visit("ScissorRect", io_state.ScissorRect);
    }
};

} // namespace vek

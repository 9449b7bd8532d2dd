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

    // In this order: vertex array, frame buffer, render buffer, texture units 0 to 7, program, depth test,
    // depth function, depth range, viewport, cull face, cull-face mode, blend, blend function, colour mask,
    // stencil test, stencil function, stencil operation, stencil mask, scissor test, scissor rectangle.
    void Commit();
    // What a clear depends on, in this order: colour mask, scissor rectangle, scissor test, frame buffer.
    void PreClearCommit();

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
};

} // namespace vek

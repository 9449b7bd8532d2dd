#pragma once

#include <vek/gfx/GLFunctions.h>

namespace TestGL {

// The name of a slot's entry point ("glViewport", "esDiscardFramebuffer").
char const* GetGLSlotName(vek::GLSlot i_slot);

// A plain function with the signature of one slot that hands its arguments to Handler::Invoke<slot, result>.
// Filling a table with these gives every slot its own function, generated from the one list of slots.
template <class Handler, vek::GLSlot Slot, class Function> struct GLSlotThunk;

template <class Handler, vek::GLSlot Slot, class Result, class... Args>
struct GLSlotThunk<Handler, Slot, Result (*)(Args...)>
{
    static Result Call(Args... i_args) { return Handler::template Invoke<Slot, Result>(i_args...); }
};

// A table whose every slot, the two ES-only ones included, calls Handler.
template <class Handler> vek::GLFunctions MakeThunkTable()
{
    vek::GLFunctions table;
#define VEK_GL_ENTRY(member, type)                                                                                     \
    table.member = &GLSlotThunk<Handler, vek::GLSlot::member, decltype(vek::GLFunctions::member)>::Call;
#define VEK_GL_ES_ENTRY(member, entry, type) VEK_GL_ENTRY(member, type)
#include <vek/gfx/GetGLFunctionAddresses.h>
    return table;
}

} // namespace TestGL

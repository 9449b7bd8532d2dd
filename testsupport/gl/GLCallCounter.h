#pragma once

#include <vek/gfx/GLFunctions.h>

#include <cstddef>
#include <string>

namespace TestGL {

// A pass-through table that counts the calls of every entry before handing them to a real table, for tests
// that count real GL calls. One counter at a time per process.
class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();

    GLCallCounter(GLCallCounter const&) = delete;
    GLCallCounter& operator=(GLCallCounter const&) = delete;

    // The counting table over i_real; null entries of i_real stay null.
    vek::GLFunctions Wrap(vek::GLFunctions const& i_real);

    std::size_t GetCount(vek::GLSlot i_slot) const;
    std::size_t GetCount(std::string const& i_function) const;
    std::size_t GetTotal() const;
    void Reset();

    template <vek::GLSlot Slot, class Result, class... Args> static Result Invoke(Args... i_args);

private:
    static void Count(vek::GLSlot i_slot);
    static vek::GLFunctions const& Real();
};

template <vek::GLSlot Slot, class Result, class... Args> Result GLCallCounter::Invoke(Args... i_args)
{
    Count(Slot);
    if constexpr (Slot == vek::GLSlot::Count)
        return Result();
#define VEK_GL_ENTRY(member, type) else if constexpr (Slot == vek::GLSlot::member) return Real().member(i_args...);
#define VEK_GL_ES_ENTRY(member, entry, type) VEK_GL_ENTRY(member, type)
#include <vek/gfx/GetGLFunctionAddresses.h>
}

} // namespace TestGL

/*
 * Puts a counter in front of each entry of a GL function table. Table entries are plain function
 * pointers with no room for an object, so the counts and the real table are process-wide state
 * that the static Count and Real reach. A call runs from the thunk through Invoke, which counts it
 * and then forwards it to the table given to Wrap. Destruction empties that table, so a wrapped
 * table must not be called afterwards.
 */
#include "testsupport/gl/GLCallCounter.h"

#include "testsupport/gl/GLSlotThunk.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace TestGL {

namespace {

constexpr int kSlotCount = static_cast<int>(vek::GLSlot::Count);

std::atomic<bool> g_inUse{false};
vek::GLFunctions g_real;
std::atomic<std::size_t> g_counts[kSlotCount];

} // namespace

GLCallCounter::GLCallCounter()
{
    bool expected = false;
    // A throw here skips the destructor, so the living counter keeps its claim on the shared
    // state.
    if (!g_inUse.compare_exchange_strong(expected, true))
        throw std::logic_error("only one GLCallCounter may exist at a time");
    Reset();
}

GLCallCounter::~GLCallCounter()
{
    // Cleared before the flag is released, so that a successor's table cannot be wiped.
    g_real = vek::GLFunctions();
    g_inUse.store(false);
}

vek::GLFunctions GLCallCounter::Wrap(vek::GLFunctions const& i_real)
{
    // Tables wrapped earlier forward here too, because all share this one copy.
    g_real = i_real;
    vek::GLFunctions table = MakeThunkTable<GLCallCounter>();
#define VEK_GL_ENTRY(member, type)                                                                                     \
    if (!i_real.member)                                                                                                \
        table.member = nullptr;
#define VEK_GL_ES_ENTRY(member, entry, type) VEK_GL_ENTRY(member, type)
#include <vek/gfx/GetGLFunctionAddresses.h>
    return table;
}

std::size_t GLCallCounter::GetCount(vek::GLSlot i_slot) const
{
    return g_counts[static_cast<int>(i_slot)].load();
}

std::size_t GLCallCounter::GetCount(std::string const& i_function) const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (i_function == GetGLSlotName(static_cast<vek::GLSlot>(slot)))
            return g_counts[slot].load();
    throw std::invalid_argument("no GL table entry named " + i_function);
}

std::size_t GLCallCounter::GetTotal() const
{
    std::size_t total = 0;
    for (auto const& count : g_counts)
        total += count.load();
    return total;
}

void GLCallCounter::Reset()
{
    for (auto& count : g_counts)
        count.store(0);
}

void GLCallCounter::Count(vek::GLSlot i_slot)
{
    // Relaxed order is enough: the count guards no other memory.
    g_counts[static_cast<int>(i_slot)].fetch_add(1, std::memory_order_relaxed);
}

vek::GLFunctions const& GLCallCounter::Real()
{
    return g_real;
}

} // namespace TestGL

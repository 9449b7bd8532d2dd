#pragma once

namespace vek {
namespace shaders {

// The configuration of a block without per-draw values.
struct NoConfiguration
{
};

// Loads one block's per-draw configuration into the uniforms of the linked program it was created for; created
// once per linked program and used only while that program is current, on the GL thread.
template <class Cfg> class ProgramConfigurator
{
public:
    virtual ~ProgramConfigurator() = default;
    virtual void Push(Cfg const& i_configuration) = 0;
    // After the draw, with the same configuration.
    virtual void Pop(Cfg const& /*i_configuration*/) {}
};

// Nothing to load: drawing programs neither push nor pop it.
template <> class ProgramConfigurator<NoConfiguration>
{
};

} // namespace shaders
} // namespace vek

#pragma once

#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <utility>

namespace vek {

class GLProgram;

namespace shaders {
namespace internal {

// The owning pointer a stage's CreateConfigurator returns.
template <class Stage>
using StageConfiguratorPtr = decltype(std::declval<Stage const&>().CreateConfigurator(std::declval<GLProgram&>()));

// Stages without per-draw values have nothing to push or pop.
template <class Configurator, class Cfg> void PushStage(Configurator& io_configurator, Cfg const& i_configuration)
{
    io_configurator.Push(i_configuration);
}
inline void PushStage(ProgramConfigurator<NoConfiguration>&, NoConfiguration const&) {}

template <class Configurator, class Cfg> void PopStage(Configurator& io_configurator, Cfg const& i_configuration)
{
    io_configurator.Pop(i_configuration);
}
inline void PopStage(ProgramConfigurator<NoConfiguration>&, NoConfiguration const&) {}

} // namespace internal
} // namespace shaders
} // namespace vek

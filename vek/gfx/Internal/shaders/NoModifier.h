#pragma once

#include "vek/gfx/Internal/shaders/Modifier.h"
#include "vek/gfx/Internal/shaders/ProgramConfigurator.h"

#include <memory>

namespace vek {

class GLProgram;

namespace shaders {

// The modifier of a program that needs none.
class NoModifier : public internal::Modifier
{
public:
    using ConfigurationType = NoConfiguration;

    std::unique_ptr<ProgramConfigurator<NoConfiguration>> CreateConfigurator(GLProgram&) const
    {
        return std::make_unique<ProgramConfigurator<NoConfiguration>>();
    }
};

} // namespace shaders
} // namespace vek

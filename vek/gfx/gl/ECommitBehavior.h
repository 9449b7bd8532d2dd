#pragma once

#include "vek/gfx/Flags.h"

#include <cstdint>

namespace vek {
namespace state {

enum class ECommitBehavior : std::uint32_t
{
    // Pop leaves the restored value to the next Commit instead of applying it at once.
    LazyRestore = 1,
    // The values name GL objects; only such trackers act on ReleaseObject.
    BindsObject = 2,
};

using vek::operator|;

} // namespace state
} // namespace vek

VEK_FLAG_ENUM(vek::state::ECommitBehavior)

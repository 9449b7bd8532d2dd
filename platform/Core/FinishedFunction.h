#pragma once

#include <functional>

namespace Core {

// Completion of a module start or restart, or of one step of a longer operation: called exactly once, with true
// on success.
using FinishedFunction = std::function<void(bool)>;

} // namespace Core

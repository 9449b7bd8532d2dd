#pragma once

#include <optional>

namespace EditorApp {

// What the program does with the single-instance controller's result: nothing (go on and load the flavour) for
// 0, otherwise the exit code to end with: 0 when a running instance took the arguments, -2 when the check could
// not be made, -3 (logged as an error) for any other result.
std::optional<int> exitCodeForInstanceResult(int result);

} // namespace EditorApp

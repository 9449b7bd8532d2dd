#pragma once

#include "Core/SingleInstanceController.h"

#include <QString>

#include <optional>

namespace EditorApp {

// What the program does with the single-instance controller's result: nothing (go on and load the flavour) for
// 0, otherwise the exit code to end with: 0 when a running instance took the arguments, -2 when the check could
// not be made, -3 (logged as an error) for any other result.
std::optional<int> exitCodeForInstanceResult(int result);

// What the user is told before the program ends because the single-instance check failed for this cause, in the
// installed translation; empty for no failure.
QString instanceFailureText(Core::SingleInstanceController::Failure failure, const QString& applicationName);

// What the user is told before the program ends because it cannot keep its files in a folder of its own: the
// reason says which folder and why.
QString folderFailureText(const QString& reason, const QString& applicationName);

} // namespace EditorApp

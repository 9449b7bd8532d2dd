#pragma once

#include "Core/PathProvider.h"
#include "Core/SingleInstanceController.h"

#include <QList>
#include <QString>

#include <optional>

namespace EditorApp {

// What the program does with the single-instance controller's result: nothing (go on and load the flavour) for
// 0, otherwise the exit code to end with: 0 when a running instance took the arguments, -2 when the check could
// not be made, -3 (logged as an error) for any other result.
std::optional<int> exitCodeForInstanceResult(int result);

// What the user is told before the program ends because the single-instance check failed for this cause, in the
// installed translation; empty for no failure. A start without a channel names each folder it passed over and why,
// and advises only what the kinds of reason among them call for.
QString instanceFailureText(Core::SingleInstanceController::Failure failure,
                            const QList<Core::SingleInstanceController::PassedOver>& passedOver,
                            const QString& applicationName);

// What the user is told before the program ends because it cannot keep its files in folders of its own: every
// refused folder and why, in one text, and what to do for the kinds of refusal among them: start the program as
// the user whose home or base folders it was given, or remove or rename the entries in its own folders.
QString folderFailureText(const QList<Core::PathProvider::Refusal>& refusals, const QString& applicationName);

// What the user is told before the program ends because its log cannot be written, for the logger's reason.
QString logFailureText(const QString& reason, const QString& applicationName);

} // namespace EditorApp

#pragma once

#include <QString>

namespace ShellUi::Internal {

// Deleting a measurement is one feature in the usage log, whether the view's menu or the side panel deleted it.
inline const QString ux_feature_delete_measurement = QStringLiteral("Delete measurement");

} // namespace ShellUi::Internal

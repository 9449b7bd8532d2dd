#pragma once

#include "ShellUiExport.h"

#include <QByteArray>
#include <QColor>
#include <QString>

namespace ShellUi {
namespace Internal {

// The SVG document at path with every "#123456" replaced by the colour's name ("#ff0080"); empty bytes when the
// file cannot be read.
SHELLUI_EXPORT QByteArray loadColoredSvg(const QString& path, const QColor& color);

} // namespace Internal
} // namespace ShellUi

#pragma once

#include "UiCommonsExport.h"

#include <QString>

class QFontMetricsF;

namespace UiCommons {
namespace internal {

// The text with a zero-width space after every character (grapheme) of each run that has no break opportunity and is
// wider than lineWidth in the metrics' font, so that a layout that wraps between words breaks such a run anywhere. A
// rich text keeps its tags and entities whole; a tag counts as a break. Runs that fit, and the text around them, stay
// as they are. Threads: any.
// The character that breakLongRuns puts into a run: what a copy of the text must lose again.
UICOMMONS_EXPORT QChar longRunBreak();

UICOMMONS_EXPORT QString breakLongRuns(const QString& text, bool richText, const QFontMetricsF& metrics,
                                       qreal lineWidth);

} // namespace internal
} // namespace UiCommons

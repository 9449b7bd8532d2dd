#pragma once

#include "UsageTraceExport.h"

namespace UiCommons {
class MessageDialog;
}

namespace UsageTrace {

// The afterExec hook of message dialog templates whose showing is recorded: records the dialog's id, its text and
// the caption of the clicked button (empty when none). Always true, so the dialog's answer never changes.
USAGETRACE_EXPORT bool uxLogMessageCallback(UiCommons::MessageDialog& dialog);

} // namespace UsageTrace

/*
 * Records a message dialog as an error event of the current usage trace; a dialog without an id is
 * not recorded and leaves only a warning in the log.
 */
#include "UsageTrace/UxLogMessageCallback.h"

#include "UsageTrace/UsageTrace.h"

#include "UiCommons/MessageDialog.h"

#include "Logger/Log.h"

#include <QAbstractButton>

namespace UsageTrace {

bool uxLogMessageCallback(UiCommons::MessageDialog& dialog)
{
    const QString id = dialog.getId();
    if (id.isEmpty()) {
        LOGGER_WARN("UxMessageCallback", "trying to log MessageDialog with empty id.");
        return true;
    }
    const QAbstractButton* clicked = dialog.clickedButton();
    UsageTrace::getInstance()->logError(id, dialog.text(), clicked ? clicked->text() : QString());
    return true;
}

} // namespace UsageTrace

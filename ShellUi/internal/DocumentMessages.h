#pragma once

#include "ShellUiExport.h"

#include "Loading/ErrorCodes.h"
#include "Ordering/OrdersManager.h"
#include "UiCommons/MessageDialogTemplate.h"

namespace ShellUi::Internal {

// The message of the document workflow for a failure code of the loader or the orders manager: a copy of the
// declared template, so the caller may set its callbacks. A code without a message of its own gets the table's
// fallback: invalid data for loading, the internal error for downloading and uploading.
SHELLUI_EXPORT UiCommons::MessageDialogTemplate getOpeningErrorDialogTemplate(Loading::ErrorCodes code);
SHELLUI_EXPORT UiCommons::MessageDialogTemplate
getDownloadingErrorDialogTemplate(Ordering::OrdersManager::ErrorCode code);
SHELLUI_EXPORT UiCommons::MessageDialogTemplate
getUploadingErrorDialogTemplate(Ordering::OrdersManager::ErrorCode code);

} // namespace ShellUi::Internal

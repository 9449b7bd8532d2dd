#pragma once

#include "ImplantCatalogExport.h"

namespace ShellUi {
class SidePanelController;
}

namespace ImplantCatalog {
namespace Internal {

// The change of an implant offered on the side panel of one open document: every implant row shows its change
// button, and each request reaches the change-implant controller while the document accepts edits (a null implant
// is logged as a warning). The connection lives as long as the side panel controller, which goes with the
// document's UI. Part of the implant catalog module. Threads: GUI thread.
IMPLANTCATALOG_EXPORT void offerImplantChange(ShellUi::SidePanelController& sidePanel);

} // namespace Internal
} // namespace ImplantCatalog

#pragma once

#include "Core/Module.h"
#include "ImplantCatalogExport.h"

// The implant catalog's module, added by the sample editor flavour after the clearance module. While started, the
// objects pool holds the implant library cache controller and the change-implant controller; while a planning is
// open, the library cache is kept warm for the planning's implants, the side panel offers the change of an implant
// and the library's updates show as notifications. The change-implant messages are registered while the module
// object lives.
//
// Threads: GUI thread, like every module.
class IMPLANTCATALOG_EXPORT ImplantCatalogModule : public Core::Module
{
    Q_OBJECT

public:
    ImplantCatalogModule();
    ~ImplantCatalogModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

private:
    void onDocumentOpened();
    void onDocumentClosed();
};

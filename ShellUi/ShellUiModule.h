#pragma once

#include "ShellUiExport.h"

#include "Core/Module.h"

// The module of the shell library. Constructing it registers every message dialog the library declares (on
// Core::getInitializer<ShellUiModule>()); destroying it unregisters them. While started, the objects pool holds
// "ShellUi::MainWindow", "Core::TaskManager" and "ShellUi::MainController", the Open Sans faces are loaded and
// three message preprocessors give every shown dialog the application's name as default title, the main window as
// default parent and the service addresses of the running deployment. A restart renews the task manager and the
// main controller and keeps the window.
//
// Needs the network, usage-trace and core services (network configuration, usage trace, open-event handler) to
// be published before its start. Threads: GUI thread, like every module.
class SHELLUI_EXPORT ShellUiModule : public Core::Module
{
    Q_OBJECT

public:
    ShellUiModule();
    ~ShellUiModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

private:
    void loadCustomFonts(const QString& folder);
    void resetWorkspaceObjects();
};

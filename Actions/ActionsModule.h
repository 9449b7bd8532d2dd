#pragma once

#include "ActionsExport.h"
#include "Core/Module.h"

// The module of the actions library. Starting it publishes the command factory ("Actions::CommandFactory", with the
// creation functions of every concrete command) and the undo manager ("Actions::UndoManager") in the objects pool,
// each unless the pool already holds one; stopping takes both out again. It starts after the document model's
// module, since the undo manager watches the document. While a module object exists, the library's message
// dialogs ("RM-2") are registered.
//
// Threads: GUI thread only, like every module.
class ACTIONS_EXPORT ActionsModule : public Core::Module
{
    Q_OBJECT

public:
    ActionsModule();
    ~ActionsModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};

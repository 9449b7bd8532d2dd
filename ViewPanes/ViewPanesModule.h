#pragma once

#include "Core/Module.h"
#include "ViewPanesExport.h"

// The module of the views library. Starting it publishes the two tool factories, the cursors cache, the highlight
// filter and the geometry slicer in the objects pool (each unless one is there already), makes implants, their
// parts, fixation screws and distance measurements highlightable, loads the views' cursors and from then on drops
// the slicer's cache whenever the document closes; stopping takes the five services out again. While a module object
// exists the library's message dialogs ("RM-4") are registered. The document must be in the objects pool at start.
//
// Threads: GUI thread only, like every module.
class VIEWPANES_EXPORT ViewPanesModule : public Core::Module
{
    Q_OBJECT

public:
    ViewPanesModule();
    ~ViewPanesModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

public slots:
    void onDocumentClosed();
};

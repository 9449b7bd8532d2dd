#pragma once

#include "UiCommons/ComponentState.h"

#include "Core/Flavour.h"

#include <QString>

// The sample planning in the full editor: every module of the editor without saving. While it runs the orders
// manager is in private mode, the window's title says DEMO, DM-1 tells on every opened document what a sample
// cannot do, the approve-and-upload button and the save action only show that message, and the layout with both
// slice panes is off.
// Threads: the GUI thread.
class SampleEditor : public Core::Flavour
{
    Q_OBJECT

public:
    SampleEditor();
    ~SampleEditor() override;

    void onStart(bool modulesStarted) override;
    void onStop() override;

public slots:
    void showDemoMessage();
    void swapComponentsState();

private:
    void setupMode();

    bool m_setUp = false;
    bool m_savedPrivateMode = false;
    QString m_savedTitleFormat;
    UiCommons::ComponentState m_layoutActionState{false, false};
};

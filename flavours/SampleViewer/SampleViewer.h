#pragma once

#include "UiCommons/ComponentState.h"

#include "Core/Flavour.h"

#include <QString>

#include <array>

// The sample planning in the viewer: the editor's modules without the implant catalogue and the implant handles.
// While it runs the orders manager is in private mode, the window's title says DEMO, DM-1 tells on every opened
// document what a sample cannot do, and saving, reverting, approving and the layout with both slice panes are off.
// Threads: the GUI thread.
class SampleViewer : public Core::Flavour
{
    Q_OBJECT

public:
    SampleViewer();
    ~SampleViewer() override;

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
    // The approve-and-upload, revert-changes and save buttons, the save action and the layout action.
    std::array<UiCommons::ComponentState, 5> m_componentStates{
        {{false, false}, {false, false}, {false, false}, {false, false}, {false, false}}};
};

#pragma once

#include "UiCommons/ComponentState.h"

#include "Core/Flavour.h"

#include <QString>

#include <array>

// An archived planning, read only: the viewer's modules. While it runs the window's title says so, every opened
// document brings a notification that it is read only, and saving, reverting, approving and the layout with both
// slice panes are off.
// Threads: the GUI thread.
class ArchiveBrowser : public Core::Flavour
{
    Q_OBJECT

public:
    ArchiveBrowser();

    void onStart(bool modulesStarted) override;
    void onStop() override;

public slots:
    // Puts the archive title and the component states on, and the second time takes them off again.
    void swapComponentsState();
    void onDocumentOpened();

private:
    bool m_setUp = false;
    // Empty while the title is not replaced.
    QString m_savedTitleFormat;
    // The approve-and-upload, revert-changes and save buttons, the save action and the layout action.
    std::array<UiCommons::ComponentState, 5> m_componentStates{
        {{false, false}, {false, false}, {false, false}, {false, false}, {false, false}}};
};

#pragma once

#include "MeasureToolsExport.h"

#include "Core/Module.h"

namespace Model {
class Document;
}

namespace ShellUi {
class MainWindow;
}

// The measurement tools' module: at start it offers the 2D and 3D measurement creation tools and the hover-mode
// editing tools to the views' tool factories, installs the measurement cursor and keeps the main window's
// create-measurement action in step with the document and the layout. Measurements can be created only in an
// editable document, in a layout with an axial or a cross-sectional view, or in the 3D layout without clipping;
// every recomputation also unchecks the action, which ends a creation in progress. The first recomputation is
// the first of the connected signals (normally the document's opened()).
//
// Start finds the document, the main window, both tool factories and the cursors cache in the objects pool
// without testing them (the model, views and shell modules start earlier). Stop leaves the registrations and the
// cursor in place and disconnects the layout actions and the document; the clipping-mode buttons stay connected
// while the module exists.
// Threads: GUI thread only.
class MEASURETOOLS_EXPORT MeasureToolsModule : public Core::Module
{
    Q_OBJECT

public:
    MeasureToolsModule();
    ~MeasureToolsModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

public slots:
    void updateCreateMeasurementActionState();

private:
    ShellUi::MainWindow* m_mainWindow = nullptr;
    Model::Document* m_document = nullptr;
};

#pragma once

#include "ShellUiExport.h"

#include <QObject>

namespace Model {
class Document;
}

namespace ShellUi {

class MainWindow;

// The controller of the document page for one open planning: the main controller creates it when the document
// is opened (or when another module asks for it while the document is open) and deletes it when the document is
// closed. Deleting it while the document is still open is a broken invariant (fatal log and abort). On deletion it
// empties the model's object index one object at a time, so that every listener drops what it shows, and removes
// the notifications of the document page.
//
// Threads: GUI thread.
class SHELLUI_EXPORT DocumentUiController : public QObject
{
    Q_OBJECT

public:
    DocumentUiController();
    ~DocumentUiController() override;

private:
    Model::Document* document;
    MainWindow* mainWindow;
};

} // namespace ShellUi

#pragma once

#include "testsupport/DisplayHold.h"
#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Accounts {
class AuthorizationController;
}
namespace Core {
class FlavourLoader;
}
namespace Model {
class Document;
}
namespace Ordering {
class OrdersManager;
}
namespace Updater {
class UpdateController;
}
namespace ShellUi {
class DocumentController;
class MainController;
class MainWindow;
} // namespace ShellUi

namespace TestSupport {

// The application's shell in the test's own process, set up as the program's main sets it up before it loads a
// flavour: the loopback service with settings of the test's own pointing at it, data, cache and documents folders
// of the test's own, this process as the single-instance master (its channel in a folder of the test's own) and a
// flavour loader over the flavours of the given folder. Everything is undone at destruction, the flavour first.
// Like the program, which is connected to its display from its start, the shell holds the test display while it
// lives: under the offscreen platform the flavour's OpenGL check makes the process's first connection to it.
// Threads: the GUI thread.
class InProcessShell
{
public:
    struct Setup
    {
        // Where the loader finds the flavours; empty: the program's own folder, as the application has it.
        QString flavoursFolder;
        // The planning that copySample copies.
        QString samplePlanning;
        // The name the program gives itself; empty keeps the test program's.
        QString applicationName;
    };

    explicit InProcessShell(const Setup& setup);
    virtual ~InProcessShell();

    InProcessShell(const InProcessShell&) = delete;
    InProcessShell& operator=(const InProcessShell&) = delete;

    // Loads the flavour the arguments name and waits until loading completed (true) or failed.
    bool load(const QStringList& arguments);
    // Stops the flavour, as the application's end does.
    void unload();

    Core::FlavourLoader& loader() const { return *m_loader; }
    ShellUi::MainController& mainController() const;
    ShellUi::MainWindow& window() const;
    ShellUi::DocumentController& documentController() const;
    Model::Document& document() const;
    Accounts::AuthorizationController& authorization() const;
    Ordering::OrdersManager& orders() const;
    Updater::UpdateController& updater() const;

    // A path in the test's own folder.
    QString path(const QString& name) const;
    // A writable copy of the sample planning under the name, in a folder of the test's own.
    QString copySample(const QString& name) const;
    // Opens or closes a planning through the document controller and waits for the operation to finish; true when
    // it finished with the planning open (closed).
    bool openDocument(const QString& path);
    bool closeDocument();

    // Signs the account in through the authorization controller, with the stored credentials; true when a
    // token came.
    bool signIn(const QString& username, const QString& password);

    LoopbackService service;

private:
    // Declared before the loader: held from before the flavour starts until after it stopped.
    DisplayHold m_displayHold;
    TempDir m_dir;
    QString m_samplePlanning;
    QByteArray m_previousRuntime;
    std::unique_ptr<ServiceSettings> m_settings;
    std::unique_ptr<Core::FlavourLoader> m_loader;
};

} // namespace TestSupport

#pragma once

#include "testsupport/TempDir.h"
#include "testsupport/service/LoopbackService.h"
#include "testsupport/service/ServiceSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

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

namespace ShellUiTest {

// Takes the place of the system's browser while it lives: every web page ("http", "https") or file URL that the
// code under test opens through QDesktopServices is recorded instead. Threads: the GUI thread.
class UrlOpenRecorder : public QObject
{
    Q_OBJECT

public:
    UrlOpenRecorder();
    ~UrlOpenRecorder() override;

    const QList<QUrl>& urls() const { return m_urls; }

public slots:
    void open(const QUrl& url);

private:
    QList<QUrl> m_urls;
};

// The shell as the application runs it, offscreen: the loopback service with settings of the test's own
// pointing at it, data, cache and documents folders of the test's own, this process as the single-instance
// master, and a flavour loader over the test flavours (one under each name the shell asks for, each with the
// modules the shell needs). Threads: the GUI thread.
class ShellHarness
{
public:
    ShellHarness();
    ~ShellHarness();

    // Whether the flavours loaded from now on add the saving module; none do unless asked.
    static void setSaverInFlavour(bool withSaver);

    // Loads the flavour the arguments name and waits until loading completed (true) or failed.
    bool load(const QStringList& arguments);
    // Stops the flavour, as the application's end does.
    void unload();

    Core::FlavourLoader& loader() { return *m_loader; }
    ShellUi::MainController& mainController() const;
    ShellUi::MainWindow& window() const;
    ShellUi::DocumentController& documentController() const;
    Model::Document& document() const;
    Accounts::AuthorizationController& authorization() const;
    Ordering::OrdersManager& orders() const;
    Updater::UpdateController& updater() const;

    // Each start of a test flavour: the flavour's name, then its arguments.
    static QList<QStringList> flavourLoads();
    static void clearFlavourLoads();

    QString path(const QString& name) const;
    // A copy of the small sample planning under the name, in a folder of the test's own.
    QString copySample(const QString& name) const;
    static QByteArray sampleBytes();
    // Opens or closes a planning through the document controller and waits for the operation to finish; true when
    // it finished with the planning open (closed).
    bool openDocument(const QString& path);
    bool closeDocument();

    // Signs the account in through the authorization controller, with the stored credentials; true when a
    // token came.
    bool signIn(const QString& username, const QString& password);

    TestSupport::LoopbackService service;

private:
    TestSupport::TempDir m_dir;
    QByteArray m_previousRuntime;
    std::unique_ptr<TestSupport::ServiceSettings> m_settings;
    std::unique_ptr<Core::FlavourLoader> m_loader;
};

} // namespace ShellUiTest

#include "ShellUi/internal/Pages.h"

#include "ShellUi/ShellUiModule.h"

#include "UiCommons/MessageDialog.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "UsageTrace/UxLogMessageCallback.h"

#include "Core/Initializer.h"
#include "Logger/Log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

const char* const pages_class_name = "Pages";

UiCommons::MessageDialogTemplate declarePageMessage(const char* id, const QString& text)
{
    UiCommons::MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QString::fromLatin1(id);
    dialogTemplate.icon = QMessageBox::Warning;
    dialogTemplate.text = text;
    dialogTemplate.buttons = {
        UiCommons::MessageDialogButtonTemplate{QObject::tr("Ok"), QMessageBox::AcceptRole, true, true, {}}};
    dialogTemplate.afterExec = UsageTrace::uxLogMessageCallback;
    return UiCommons::declareMessageDialog(Core::getInitializer<ShellUiModule>(), std::move(dialogTemplate));
}

// %1 is the page (pageName), %2 its address.
const UiCommons::MessageDialogTemplate page_not_opened_dialog_template =
    declarePageMessage("LM-2", QObject::tr("No program on this computer can open %1 at %2."));
const UiCommons::MessageDialogTemplate page_not_configured_dialog_template =
    declarePageMessage("LM-3", QObject::tr("No address is configured for %1, so nothing was opened."));

ShellUi::Internal::UrlOpener& urlOpener()
{
    static ShellUi::Internal::UrlOpener opener;
    return opener;
}

QString pageName(ShellUi::Internal::Page page)
{
    using ShellUi::Internal::Page;
    switch (page) {
    case Page::InstructionsForUse:
        //: %1 of "No program on this computer can open %1 at %2." and
        //: "No address is configured for %1, so nothing was opened."
        return QCoreApplication::translate("ShellUi::Internal::Pages", "the instructions for use");
    case Page::TechnicalSupport:
        //: %1 of "No program on this computer can open %1 at %2." and
        //: "No address is configured for %1, so nothing was opened."
        return QCoreApplication::translate("ShellUi::Internal::Pages", "the technical support page");
    case Page::MyVantorel:
        return QStringLiteral("myVANTOREL");
    case Page::ForgotPassword:
        //: %1 of "No program on this computer can open %1 at %2." and
        //: "No address is configured for %1, so nothing was opened."
        return QCoreApplication::translate("ShellUi::Internal::Pages", "the page for a forgotten password");
    }
    return QString();
}

// The address is shown as it is, whatever it holds: the text is never read as markup.
void showPageMessage(const UiCommons::MessageDialogTemplate& declared, const QString& text, QWidget* parent)
{
    UiCommons::MessageDialogTemplate dialogTemplate = declared;
    dialogTemplate.text = text;
    dialogTemplate.beforeExec = [](UiCommons::MessageDialog& dialog) {
        dialog.setTextFormat(Qt::PlainText);
        return true;
    };
    dialogTemplate.exec(parent);
}

void showNotOpened(ShellUi::Internal::Page page, const QUrl& address, QWidget* parent)
{
    const QString shown = address.toDisplayString();
    LOGGER_WARN(pages_class_name, "no program opened " << shown << ".");
    showPageMessage(page_not_opened_dialog_template, page_not_opened_dialog_template.text.arg(pageName(page), shown),
                    parent);
}

// xdg-open fails within moments where the desktop has no program for the address; one still running after this long
// has started a program that shows the page (a browser in the foreground), whatever it says when that ends.
const int opener_verdict_ms = 10000;

// Hands the address to xdg-open as its one argument, without a shell, and says LM-2 when it cannot start or exits with
// a failure. The process is the application's until it ends: a browser that xdg-open waits for stays open when the
// parent goes.
void startOpener(ShellUi::Internal::Page page, const QUrl& address, QWidget* parent)
{
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({address.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // The one place where a run ends: its verdict, given once, then the process object goes with the process.
    const QPointer<QWidget> owner(parent);
    const auto awaited = std::make_shared<bool>(true);
    const auto end = [opener, page, address, owner, awaited](bool opened) {
        if (opener->state() == QProcess::NotRunning)
            opener->deleteLater();
        if (!std::exchange(*awaited, false))
            return;
        if (opened)
            LOGGER_INFO(pages_class_name, "xdg-open took " << address.toDisplayString() << ".");
        else
            showNotOpened(page, address, owner);
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, end](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        LOGGER_WARN(pages_class_name, "xdg-open cannot start: " << opener->errorString());
        end(false);
    });
    QObject::connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), opener,
                     [end](int code, QProcess::ExitStatus status) {
                         const bool opened = status == QProcess::NormalExit && code == 0;
                         if (!opened)
                             LOGGER_WARN(pages_class_name, "xdg-open failed, exit code " << code << ".");
                         end(opened);
                     });
    QTimer::singleShot(opener_verdict_ms, opener, [end] { end(true); });
    opener->start();
}

} // namespace

namespace ShellUi::Internal {

bool openPage(Page page, const QUrl& address, QWidget* parent)
{
    if (address.isEmpty()) {
        LOGGER_WARN(pages_class_name, "no address is configured for " << pageName(page) << ".");
        showPageMessage(page_not_configured_dialog_template,
                        page_not_configured_dialog_template.text.arg(pageName(page)), parent);
        return false;
    }
    if (!urlOpener() && !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        startOpener(page, address, parent);
        return true;
    }
    // Without xdg-open the desktop services look for a browser of their own, which says only whether one started.
    if (!urlOpener()) {
        if (QDesktopServices::openUrl(address))
            return true;
        showNotOpened(page, address, parent);
        return false;
    }
    if (urlOpener()(address))
        return true;
    showNotOpened(page, address, parent);
    return false;
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

} // namespace ShellUi::Internal

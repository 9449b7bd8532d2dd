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
    const bool opened = urlOpener() ? urlOpener()(address) : QDesktopServices::openUrl(address);
    if (opened)
        return true;
    const QString shown = address.toDisplayString();
    LOGGER_WARN(pages_class_name, "no program opened " << shown << ".");
    showPageMessage(page_not_opened_dialog_template, page_not_opened_dialog_template.text.arg(pageName(page), shown),
                    parent);
    return false;
}

void setUrlOpener(UrlOpener opener)
{
    urlOpener() = std::move(opener);
}

} // namespace ShellUi::Internal

#pragma once

#include "ShellUiExport.h"

#include <QUrl>

#include <functional>

class QWidget;

namespace ShellUi::Internal {

// The deployment's web pages that the shell opens in the user's browser.
enum class Page
{
    InstructionsForUse,
    TechnicalSupport,
    // The orders page, and the page an approval sends the user to.
    MyVantorel,
    ForgotPassword,
};

// Hands the page's address to the program the desktop has for it. Where no address is configured (LM-3) or no program
// takes it (LM-2), a message over the parent says so, naming the page and the address; false then.
// Threads: the GUI thread.
SHELLUI_EXPORT bool openPage(Page page, const QUrl& address, QWidget* parent);

// Hands an address to the desktop; true when a program took it.
using UrlOpener = std::function<bool(const QUrl& address)>;

// Seam of the test process, used nowhere else: an empty function restores QDesktopServices::openUrl.
SHELLUI_EXPORT void setUrlOpener(UrlOpener opener);

} // namespace ShellUi::Internal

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

// Hands the page's address to the program the desktop has for it, through xdg-open run with the address as its one
// argument; the GUI goes on meanwhile. Where no address is configured (LM-3, at once, false) or xdg-open cannot start
// or exits with a failure (LM-2, when it does), a message over the parent (over no window once the parent is gone) says
// so, naming the page and the address. xdg-open still running after some seconds has opened the page. Where no
// xdg-open is installed, Qt's desktop services look for a browser themselves, and LM-2 shows where they find none.
// Threads: the GUI thread.
SHELLUI_EXPORT bool openPage(Page page, const QUrl& address, QWidget* parent);

// Hands an address to the desktop; true when a program took it.
using UrlOpener = std::function<bool(const QUrl& address)>;

// Seam of the test process, used nowhere else: in place of xdg-open, its answer at once. An empty function restores
// xdg-open.
SHELLUI_EXPORT void setUrlOpener(UrlOpener opener);

} // namespace ShellUi::Internal

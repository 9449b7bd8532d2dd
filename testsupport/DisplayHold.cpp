#include "testsupport/DisplayHold.h"

#include <X11/Xlib.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace TestSupport {

namespace {

// A reset of the server takes milliseconds: the tries span a couple of seconds, several resets back to back.
const int display_hold_tries = 100;
const std::chrono::milliseconds display_hold_pause(20);

} // namespace

DisplayHold::DisplayHold(const std::string& displayName)
{
    if (displayName.empty())
        return;
    // Qt's platform makes its own connection thread-safe the same way; the first call of the two does the work.
    XInitThreads();
    for (int attempt = 0; attempt < display_hold_tries && !m_display; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(display_hold_pause);
        m_display = XOpenDisplay(displayName.c_str());
    }
    if (!m_display)
        std::cerr << "DisplayHold: the display " << displayName << " refused " << display_hold_tries
                  << " connections; it is not held." << std::endl;
}

DisplayHold::~DisplayHold()
{
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace TestSupport

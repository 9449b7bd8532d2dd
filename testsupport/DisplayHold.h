#pragma once

#include <string>

namespace TestSupport {

// Keeps an X display from resetting while a test program needs it. Qt's offscreen platform connects to the display
// only when the first OpenGL context is made, and a refused attempt stays refused for the rest of the process: the
// program's OpenGL check then refuses to start. An X server started without -noreset (as xvfb-run starts it) resets
// whenever its last client leaves and refuses connections meanwhile, so on a display shared with programs that come
// and go a test's one attempt can fall into that moment. While this object lives it holds a connection of its own,
// opened with a few tries, and the server cannot reset. An empty name holds nothing; a display that refuses every
// try is not held and a line on stderr says so (the OpenGL check then fails as it would without the hold).
//
// Threads: any one thread.
class DisplayHold
{
public:
    explicit DisplayHold(const std::string& displayName);
    ~DisplayHold();

    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

    bool isHeld() const { return m_display != nullptr; }

private:
    // Xlib's Display, opaque here so that Xlib's macros stay out of the units that include this header.
    void* m_display = nullptr;
};

} // namespace TestSupport

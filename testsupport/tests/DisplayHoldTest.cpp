#include "testsupport/DisplayHold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib defines None and Bool as macros, which Google Test's headers use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// An Xvfb of the test's own started as xvfb-run starts it, without -noreset: it resets whenever its last client
// leaves. It picks a free display number itself and names it once it accepts connections.
class ResettingServer
{
public:
    ResettingServer()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ends[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(ends[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "64x64x24",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        char number[16] = {};
        std::size_t length = 0;
        ssize_t got = 0;
        while (m_pid > 0 && length + 1 < sizeof(number) && (got = read(ends[0], number + length, 1)) == 1 &&
               number[length] != '\n')
            ++length;
        close(ends[0]);
        if (length > 0 && number[length] == '\n')
            m_name = ":" + std::string(number, length);
    }

    ~ResettingServer()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }

    ResettingServer(const ResettingServer&) = delete;
    ResettingServer& operator=(const ResettingServer&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// A connection of its own, made with tries: the server refuses connections while it resets.
Display* connectWithTries(const std::string& name)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (Display* display = XOpenDisplay(name.c_str()))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

const char* const display_hold_mark = "VEK_DISPLAY_HOLD_MARK";

// A client sets a property on the root window and leaves.
bool markRootWindow(const std::string& name)
{
    Display* display = connectWithTries(name);
    if (!display)
        return false;
    const Atom mark = XInternAtom(display, display_hold_mark, False);
    const unsigned char value[] = "held";
    XChangeProperty(display, DefaultRootWindow(display), mark, XA_STRING, 8, PropModeReplace, value, 4);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

// Whether a client that comes later finds the property; a reset of the server clears the root window's properties.
bool rootWindowIsMarked(const std::string& name)
{
    Display* display = connectWithTries(name);
    if (!display)
        return false;
    const Atom mark = XInternAtom(display, display_hold_mark, True);
    bool marked = false;
    if (mark != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), mark, 0, 16, False, XA_STRING, &type, &format,
                               &items, &after, &data) == Success)
            marked = type == XA_STRING && items == 4;
        if (data)
            XFree(data);
    }
    XCloseDisplay(display);
    return marked;
}

// Clients that come and go one after another, as test programs do on a shared display: whether the mark survived
// every one of them.
bool markSurvivesClientsThatComeAndGo(const std::string& name)
{
    for (int client = 0; client < 20; ++client) {
        if (!rootWindowIsMarked(name))
            return false;
    }
    return true;
}

TEST(DisplayHold, KeepsAServerWithoutNoResetFromResettingWhileItLives)
{
    ResettingServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";

    // Without a hold the server resets as soon as the clients are gone, and the mark with it.
    ASSERT_TRUE(markRootWindow(server.name()));
    EXPECT_FALSE(markSurvivesClientsThatComeAndGo(server.name()));

    {
        TestSupport::DisplayHold hold(server.name());
        ASSERT_TRUE(hold.isHeld());
        ASSERT_TRUE(markRootWindow(server.name()));
        EXPECT_TRUE(markSurvivesClientsThatComeAndGo(server.name()));
    }
    // The hold's own connection is closed with it: the server resets again.
    EXPECT_FALSE(markSurvivesClientsThatComeAndGo(server.name()));
}

TEST(DisplayHold, HoldsNothingWithoutADisplayOrFromADisplayThatRefuses)
{
    EXPECT_FALSE(TestSupport::DisplayHold(std::string()).isHeld());

    // Far above the numbers that servers pick for themselves (Xvfb's -displayfd counts from 0, ./dev from 99).
    int number = 4000;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
        ++number;
    EXPECT_FALSE(TestSupport::DisplayHold(":" + std::to_string(number)).isHeld());
}

} // namespace

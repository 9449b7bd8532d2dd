#pragma once

#include "CoreExport.h"

#include <QString>

namespace Core {

// Writes a crash dump (".dmp": the signal and a stack trace) into the folder "CrashDumps" of the data directory
// when the process receives SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT, then ends the process as the exit mode
// says:
//   1 - ends it at once with exit code 1;
//   2 - restores the system's action and raises the signal again, so the system still sees the crash.
// A broken invariant aborts (SIGABRT) and so leaves a dump as well. The dump folder is taken from the path
// provider at install and again at deleteOldCrashDumps, which the program calls once its name is set: that makes
// the folder the user's alone (as PathProvider::makePrivateDirectory does), and a folder it refuses gets no dump.
// A dump is always a new file: a link or a file at its coming name is passed by.
//
// Threads: install from the main thread before other threads start; the handler runs on the crashing thread.
class CORE_EXPORT CrashHandler
{
public:
    // False for an unknown mode or when the handler cannot be set.
    static bool install(int exitMode);
    // The mode installed, 0 before install.
    static int getExitMode();
    // Deletes the dumps whose last change is more than the given number of days ago.
    static void deleteOldCrashDumps(int days);
    static QString getCrashDumpsDirectoryPath();
};

} // namespace Core

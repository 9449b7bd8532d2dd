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
// provider, as PathProvider::makePrivateDirectory makes it the user's alone, at install and again at
// deleteOldCrashDumps; a folder it refuses gets no dump. The program sets its name before install, so that a crash
// early in start-up leaves its dump in the program's own folder, where deleteOldCrashDumps finds it.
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

#pragma once

#include "CoreExport.h"

#include <QString>
#include <QStringList>

namespace Core {

// The process's own argument list, read once at start.
//
// Every local user can read a process's argument memory (/proc/<pid>/cmdline, ps), and a password may stand in it.
// So the first step of main hands the arguments to takeOver, which copies them and overwrites every argument but the
// program path in that memory before any library is loaded, any flavour starts or any box is shown; Qt gets the
// copy. capture() then takes the list once, and every reader takes the captured one.
//
// A program that this one starts again (a restart) gets the secret values through a pipe, never on its command
// line: the command line holds an empty placeholder for each (CommandLineParser::maskSecrets), and the whole list
// goes through a pipe that was written and closed before the start, whose read end only the started process
// inherits and finds named in its environment. capture() reads it once, and only a list that matches the command
// line but for the placeholders is taken; anything else is ignored with a warning.
//
// Threads: takeOver and capture on the main thread at start-up; the rest from any thread.
class CORE_EXPORT ProcessArguments
{
public:
    // First of all in main: copies the arguments, overwrites all but the program path with zero bytes where the
    // process got them, and returns the copy (argc entries and a null) for the QApplication, which may take its own
    // options out of it. The copy lives as long as the process.
    static char** takeOver(int argc, char** argv);

    // Once, when the QApplication exists and logging runs: takes QCoreApplication::arguments() and puts in the
    // values handed over by the process that started this one.
    static void capture();

    // The captured list, program path first; before capture, QCoreApplication::arguments().
    static QStringList get();

    // Starts the program as a detached process with the arguments (without the program path), handing the secret
    // values over as described above; true when it started.
    static bool startDetached(const QString& program, const QStringList& arguments);

    // The environment variable that names the inherited descriptor.
    static const char* handOverVariable();
};

} // namespace Core

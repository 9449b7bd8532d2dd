#pragma once

#include "CoreExport.h"

#include <QString>
#include <QStringList>

namespace Core {

// The process's own argument list, read once at start, and the secret values in it.
//
// Every local user can read a process's argument memory (/proc/<pid>/cmdline, ps), and Qt reads that memory again
// at each QCoreApplication::arguments(). So the list is captured once, every reader takes the captured one, and the
// values of secret options (CommandLineParser::declareSecret) are overwritten in that memory as soon as they are
// known: at capture for the options declared by then, at the declaration for the later ones (a library that a
// flavour plug-in brings).
//
// A program that this one starts again (a restart) gets the secret values through a pipe, never on its command
// line: the command line holds an empty placeholder for each, and the whole list goes through a pipe that was
// written and closed before the start, whose read end the new process inherits and finds named in its
// environment. capture() reads it once, and only a list that matches the command line but for the placeholders
// is taken; anything else is ignored with a warning.
//
// Threads: keepArgumentMemory and capture on the main thread at start-up; the rest from any thread.
class CORE_EXPORT ProcessArguments
{
public:
    // Before the QApplication is made: Qt takes its own options out of the argument array, while their bytes, like
    // every other argument's, stay where they are in the memory that others read.
    static void keepArgumentMemory(int argc, char** argv);

    // Once, when the QApplication exists and logging runs: takes QCoreApplication::arguments(), puts in the values
    // handed over by the process that started this one, and clears the known secret values in the argument memory.
    static void capture();

    // The captured list, program path first; before capture, QCoreApplication::arguments().
    static QStringList get();

    // Overwrites with zero bytes, in the kept argument memory, every token that follows a token naming a secret
    // option and the value part of a "--name=value" token of one.
    static void clearSecretValues();
    // Overwrites every argument but the program path in the kept memory: for a process that only hands its
    // arguments on and ends, which never learns the secret option names a flavour's libraries declare.
    static void clearAll();

    // Starts the program as a detached process with the arguments (without the program path), handing the secret
    // values over as described above; true when it started.
    static bool startDetached(const QString& program, const QStringList& arguments);

    // The environment variable that names the inherited descriptor.
    static const char* handOverVariable();
};

} // namespace Core

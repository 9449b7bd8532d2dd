#pragma once

#include "tools/make-sample-planning/SampleSize.h"

#include <QString>

#include <string>

namespace SamplePlanning {

// The version this program records in the case's modification history when it saves; the sample is saved as
// the application saves it, so that the application's next save of an unchanged sample keeps every fragment.
extern const char* const kApplicationVersion;

// Writes the sample planning into a new project file at path through the application's saver: a first revision
// holds the scan's slice images (the part of a project that the application never writes itself), then the
// document of every planning object is saved on top of it as a second revision. An existing file is refused
// unless replaceExisting is set; it is then replaced in one rename once the new file is complete, and left as it
// was on failure.
//
// Needs a QCoreApplication whose application version is kApplicationVersion. False with a reason in error.
// headRevisionId receives the id of the file's head revision, which is the same for the same size on every run.
//
// Threads: the thread of the QCoreApplication; blocks until the file is written.
bool writeSamplePlanning(const QString& path, SampleSize size, bool replaceExisting, QString& error,
                         std::string& headRevisionId);

// While it lives, SIGINT, SIGTERM and SIGHUP only ask writeSamplePlanning to stop: it then fails at its next
// step, having removed its temporary files, and terminatedBy() names the signal, which the program should raise
// again once it has nothing left to clean. One object at a time; on the thread of writeSamplePlanning.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signal received, or 0.
    static int terminatedBy();
};

} // namespace SamplePlanning

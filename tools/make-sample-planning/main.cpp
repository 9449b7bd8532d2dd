/*
 * Parses the command line, writes the sample and reports the result through the exit code: 0 for
 * success or help, 1 for a failed write, 2 for wrong usage. Arguments are checked before the Qt
 * application is created. The termination handlers live in an inner block around the write, so
 * they are gone again by the time a received signal is raised anew.
 */
#include "tools/make-sample-planning/SampleSize.h"
#include "tools/make-sample-planning/SampleWriter.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: make-sample-planning [--size small|default|large] [--force] OUTPUT.vantorel\n"
    "Writes a synthetic lower-jaw sample planning with plainly fictional patient data into a new project file.\n"
    "  --size small|default|large\n"
    "                        scan of 64 x 64 x 40, 400 x 400 x 200 or 640 x 640 x 480 voxels (default: default)\n"
    "  --force               replace OUTPUT when it exists\n"
    "  -h, --help            show this text\n";

const char* const kSuffix = ".vantorel";

struct Arguments
{
    SamplePlanning::SampleSize size = SamplePlanning::SampleSize::Default;
    bool force = false;
    bool help = false;
    std::string output;
};

// Returns false so that parse can report an error and fail in one statement.
bool usageError(const std::string& message)
{
    std::fprintf(stderr, "make-sample-planning: %s\n%s", message.c_str(), kUsage);
    return false;
}

// Goes through the words once, from left to right, and stops at the first error. Options may stand
// before or after the output name.
bool parse(const std::vector<std::string>& words, Arguments& arguments)
{
    bool sizeGiven = false;
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        // Ends the parsing at once, so help needs no output name and words after it are not
        // checked; a mistake before it is still reported.
        if (word == "-h" || word == "--help") {
            arguments.help = true;
            return true;
        }
        if (word == "--force") {
            arguments.force = true;
        } else if (word == "--size" || word.rfind("--size=", 0) == 0) {
            std::string value;
            if (word == "--size") {
                if (index + 1 == words.size())
                    return usageError("--size needs a value");
                // Takes the next word whatever it looks like and steps over it: in "--size
                // --force" the value is "--force", which is then refused as an unknown size.
                value = words[++index];
            } else {
                // Skips the 7 characters of "--size="; with nothing after them the value is empty
                // and is refused as an unknown size.
                value = word.substr(7);
            }
            // Needs its own flag because arguments.size holds a valid default from the start.
            if (sizeGiven)
                return usageError("--size given twice");
            if (!SamplePlanning::parseSampleSize(value, arguments.size))
                return usageError("unknown size '" + value + "' (small, default or large)");
            sizeGiven = true;
        } else if (word.size() > 1 && word[0] == '-') {
            // A lone "-" is not caught here; it counts as an output name and fails the suffix
            // check below.
            return usageError("unknown option '" + word + "'");
        } else if (!arguments.output.empty()) {
            return usageError("more than one output file given");
        } else {
            arguments.output = word;
        }
    }
    if (arguments.output.empty())
        return usageError("no output file given");
    // The suffix has 9 characters. A name of 9 or fewer is refused before the subtraction, which
    // also rules out ".vantorel" on its own.
    const std::size_t suffix = std::char_traits<char>::length(kSuffix);
    if (arguments.output.size() <= suffix ||
        arguments.output.compare(arguments.output.size() - suffix, suffix, kSuffix) != 0)
        return usageError(std::string("the output file name must end in \"") + kSuffix + "\"");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    Arguments arguments;
    if (!parse(words, arguments))
        return 2;
    if (arguments.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-sample-planning"));
    // Must come before the write, since writeSamplePlanning refuses to run under a different
    // application version.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(SamplePlanning::kApplicationVersion));

    const QString output = QString::fromLocal8Bit(arguments.output.c_str());
    QString error;
    std::string head;
    bool written = false;
    int stoppedBy = 0;
    {
        const SamplePlanning::TerminationSignals termination;
        try {
            written = SamplePlanning::writeSamplePlanning(output, arguments.size, arguments.force, error, head);
        } catch (const std::exception& failure) {
            // Caught so that the temporary files' guards run on the way here.
            error = QString::fromLocal8Bit(failure.what());
        }
        // Read after the write has ended, whether it returned or threw.
        stoppedBy = SamplePlanning::TerminationSignals::terminatedBy();
    }
    if (!written) {
        std::fprintf(stderr, "make-sample-planning: %s\n", error.toLocal8Bit().constData());
        // The previous actions are back in force, so with the default action the process ends here
        // by the signal itself and its parent can see that. If the signal was being ignored, raise
        // returns and the exit code is 1.
        if (stoppedBy != 0)
            std::raise(stoppedBy);
        return 1;
    }
    const SamplePlanning::ScanGrid grid = SamplePlanning::scanGrid(arguments.size);
    std::printf("%s: %s sample, scan of %d x %d x %d voxels, head revision %s\n", arguments.output.c_str(),
                SamplePlanning::toString(arguments.size), grid.columns, grid.rows, grid.slices, head.c_str());
    return 0;
}

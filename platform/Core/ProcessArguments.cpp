#include "Core/ProcessArguments.h"

#include "Core/CommandLineParser.h"
#include "Core/FileNameCodec.h"
#include "Core/internal/DetachedProcess.h"

#include "Logger/Log.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

const char* const kProcessArgumentsClassName = "ProcessArguments";
const char* const hand_over_variable = "VEK_HANDED_OVER_ARGUMENTS_FD";
// Far beyond any argument list, and within one pipe buffer (64 KiB): the old process writes the whole list before
// the new one exists.
const int max_hand_over_size = 32 * 1024;

struct State
{
    std::mutex mutex;
    // The copy that Qt gets: the strings, and the array of pointers to them with its final null.
    std::vector<QByteArray> copies;
    std::vector<char*> copy;
    bool captured = false;
    QStringList arguments;
};

State& state()
{
    // Never destroyed: Qt keeps the copy's pointers until its application object goes.
    static State* const instance = new State;
    return *instance;
}

// Reads the list a restarting process wrote: the descriptor must be a pipe, its writer gone; at most the size limit.
// Returns false with the reason when the hand-over is unusable.
bool readHandOver(const QByteArray& variable, QByteArray& payload, const char*& reason)
{
    bool isNumber = false;
    const int descriptor = variable.toInt(&isNumber);
    // The standard streams are never the hand-over, whatever they are.
    if (!isNumber || descriptor <= STDERR_FILENO) {
        reason = "the variable names no descriptor";
        return false;
    }
    struct stat status
    {
    };
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) {
        // Not ours to close: something else the process inherited, or nothing.
        reason = "the descriptor is not a pipe";
        return false;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    bool complete = flags != -1 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != -1;
    char buffer[4096];
    while (complete) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        // Without end of file the writer is still there: not a hand-over written and closed before the start.
        if (count < 0 || payload.size() + count > max_hand_over_size)
            complete = false;
        else
            payload.append(buffer, static_cast<int>(count));
    }
    close(descriptor);
    if (!complete) {
        reason = "the pipe holds no complete list";
        return false;
    }
    return true;
}

// The handed-over list replaces the command line's when they agree but for the placeholders of the secret values:
// an empty token, or a "--name=" token whose value was taken off.
bool takeHandOver(const QByteArray& payload, QStringList& arguments)
{
    if (!payload.isEmpty() && !payload.endsWith('\0'))
        return false;
    QStringList handed;
    for (const QByteArray& token : payload.split('\0').mid(0, payload.count('\0')))
        handed.append(FileNameCodec::decode(token));
    if (handed.size() != arguments.size() - 1)
        return false;
    for (int index = 0; index < handed.size(); ++index) {
        const QString& onCommandLine = arguments[index + 1];
        const bool placeholder = onCommandLine.isEmpty() ||
                                 (onCommandLine.endsWith(QLatin1Char('=')) && handed[index].startsWith(onCommandLine));
        if (onCommandLine != handed[index] && !placeholder)
            return false;
    }
    arguments = arguments.mid(0, 1) + handed;
    return true;
}

} // namespace

char** ProcessArguments::takeOver(int argc, char** argv)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    State& kept = state();
    kept.copies.clear();
    for (int index = 0; index < argc; ++index)
        kept.copies.emplace_back(argv[index]);
    kept.copy.clear();
    for (QByteArray& token : kept.copies)
        kept.copy.push_back(token.data());
    kept.copy.push_back(nullptr);
    for (int index = 1; index < argc; ++index)
        std::memset(argv[index], 0, std::strlen(argv[index]));
    return kept.copy.data();
}

void ProcessArguments::capture()
{
    QStringList arguments = QCoreApplication::arguments();
    const QByteArray variable = qgetenv(hand_over_variable);
    // Gone at once: a program this one starts must not take the number for a descriptor of its own.
    qunsetenv(hand_over_variable);
    if (!variable.isEmpty()) {
        QByteArray payload;
        const char* reason = "";
        if (!readHandOver(variable, payload, reason))
            LOGGER_WARN(kProcessArgumentsClassName, "the handed-over arguments are ignored: " << reason << '.');
        else if (!takeHandOver(payload, arguments))
            LOGGER_WARN(kProcessArgumentsClassName,
                        "the handed-over arguments are ignored: they do not match the command line.");
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().arguments = arguments;
    state().captured = true;
}

QStringList ProcessArguments::get()
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().captured)
            return state().arguments;
    }
    return QCoreApplication::arguments();
}

bool ProcessArguments::startDetached(const QString& program, const QStringList& arguments)
{
    const QStringList commandLine = CommandLineParser::maskSecrets(arguments, QString());
    int handOver = -1;
    if (commandLine != arguments) {
        QByteArray payload;
        for (const QString& argument : arguments)
            payload += FileNameCodec::encode(argument) + '\0';
        int ends[2] = {-1, -1};
        // Closed on exec: only the started process gets the read end, made inheritable after its fork.
        if (payload.size() <= max_hand_over_size && pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            ssize_t written = -1;
            do
                written = write(ends[1], payload.constData(), static_cast<size_t>(payload.size()));
            while (written < 0 && errno == EINTR);
            close(ends[1]);
            if (written == static_cast<ssize_t>(payload.size()))
                handOver = ends[0];
            else
                close(ends[0]);
        }
        if (handOver < 0)
            LOGGER_WARN(kProcessArgumentsClassName, "cannot hand the secret arguments over; the new process starts "
                                                    "without them.");
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(hand_over_variable));
    if (handOver >= 0)
        environment.insert(QString::fromLatin1(hand_over_variable), QString::number(handOver));
    const bool started = Internal::spawnDetached(program, commandLine, environment, handOver);
    if (handOver >= 0)
        close(handOver);
    return started;
}

const char* ProcessArguments::handOverVariable()
{
    return hand_over_variable;
}

} // namespace Core

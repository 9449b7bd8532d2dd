#include "Core/CommandLineParser.h"
#include "Core/FileNameCodec.h"
#include "Core/Initializer.h"
#include "Core/ProcessArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

// A process for the process-arguments tests. It takes its arguments over as the program's main does, with the
// password option made secret, and captures them (with the program's file-name codec). It appends one JSON line to
// the file CORE_TEST_REPORT: the captured list, the arguments as it got them, the bytes of its own /proc/self/cmdline
// and whether the hand-over variable is still set. With CORE_TEST_RESTARTS above 0 it then starts itself again with
// the captured arguments, one restart fewer, and reports the pipes that it had open, not closed on exec, at the
// moment it forked.
namespace {

struct ProcessArgumentsHelperModule;

const std::shared_ptr<const Core::CommandLineOptionDescriptor> password_option = Core::CommandLineParser::declareOption(
    Core::getInitializer<ProcessArgumentsHelperModule>(), {"p", "password"}, {"PASSWORD", ""}, {"Set password."}, true);
[[maybe_unused]] const bool password_is_secret = Core::CommandLineParser::declareSecret(password_option);

QJsonArray toJson(const QStringList& list)
{
    QJsonArray array;
    for (const QString& item : list)
        array.append(item);
    return array;
}

// Pipes that this process opened and that a program started now would inherit; noted in the fork's prepare
// handler, that is in this process at the moment it forks. Pipes it inherited itself (from the shell that runs the
// tests) are not its own.
const int max_descriptor = 1024;
bool inherited_pipes[max_descriptor];
std::atomic<int> inheritable_pipes_at_fork[16];
std::atomic<int> inheritable_pipe_count{0};

bool isInheritablePipe(int descriptor)
{
    struct stat status
    {
    };
    const int flags = fcntl(descriptor, F_GETFD);
    return flags != -1 && !(flags & FD_CLOEXEC) && fstat(descriptor, &status) == 0 && S_ISFIFO(status.st_mode);
}

void noteInheritablePipes()
{
    for (int descriptor = STDERR_FILENO + 1; descriptor < max_descriptor; ++descriptor) {
        if (!inherited_pipes[descriptor] && isInheritablePipe(descriptor)) {
            const int slot = inheritable_pipe_count++;
            if (slot < 16)
                inheritable_pipes_at_fork[slot] = descriptor;
        }
    }
}

// What the descriptors beyond the standard streams name, as the process has them now.
QJsonArray descriptorTargets()
{
    QJsonArray targets;
    for (int descriptor = STDERR_FILENO + 1; descriptor < max_descriptor; ++descriptor) {
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
        const ssize_t size = readlink(link.constData(), target, sizeof target);
        if (size > 0)
            targets.append(QString::fromLocal8Bit(target, static_cast<int>(size)));
    }
    return targets;
}

} // namespace

int main(int argc, char** argv)
{
    const QJsonArray descriptorsAtStart = descriptorTargets();
    for (int descriptor = STDERR_FILENO + 1; descriptor < max_descriptor; ++descriptor)
        inherited_pipes[descriptor] = isInheritablePipe(descriptor);
    char** arguments = Core::ProcessArguments::takeOver(argc, argv);
    QByteArray atStart;
    for (int index = 1; index < argc; ++index)
        atStart += QByteArray(arguments[index]) + '\0';
    QCoreApplication application(argc, arguments);
    Core::FileNameCodec::installForLocale();
    Core::ProcessArguments::capture();

    QFile self(QStringLiteral("/proc/self/cmdline"));
    if (!self.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray commandLine = self.readAll();

    QJsonObject report;
    report.insert(QStringLiteral("captured"), toJson(Core::ProcessArguments::get().mid(1)));
    // The same as bytes, each followed by a zero: a name that is not valid UTF-8 does not survive JSON's strings.
    QByteArray capturedBytes;
    for (const QString& argument : Core::ProcessArguments::get().mid(1))
        capturedBytes += Core::FileNameCodec::encode(argument) + '\0';
    report.insert(QStringLiteral("capturedBytes"), QString::fromLatin1(capturedBytes.toHex()));
    // Without the program path; hexadecimal, as the cleared bytes are zeros.
    report.insert(QStringLiteral("atStart"), QString::fromLatin1(atStart.toHex()));
    report.insert(QStringLiteral("cmdline"),
                  QString::fromLatin1(commandLine.mid(commandLine.indexOf('\0') + 1).toHex()));
    report.insert(QStringLiteral("variable"), qEnvironmentVariableIsSet(Core::ProcessArguments::handOverVariable()));

    // The restarts still to come order the reports: a started process may report before the one that started it.
    const int restarts = qEnvironmentVariableIntValue("CORE_TEST_RESTARTS");
    report.insert(QStringLiteral("restarts"), restarts);
    report.insert(QStringLiteral("descriptorsAtStart"), descriptorsAtStart);
    bool started = true;
    if (restarts > 0) {
        qputenv("CORE_TEST_RESTARTS", QByteArray::number(restarts - 1));
        pthread_atfork(noteInheritablePipes, nullptr, nullptr);
        // A file the process has open as it restarts, not closed on exec, as a library's stream would have it.
        std::ofstream open(QFile::encodeName(qEnvironmentVariable("CORE_TEST_REPORT")).toStdString() + ".open");
        started = Core::ProcessArguments::startDetached(QCoreApplication::applicationFilePath(),
                                                        Core::ProcessArguments::get().mid(1));
        QJsonArray pipes;
        for (int slot = 0; slot < std::min(16, inheritable_pipe_count.load()); ++slot)
            pipes.append(inheritable_pipes_at_fork[slot].load());
        report.insert(QStringLiteral("inheritablePipesAtFork"), pipes);
    }

    QFile out(qEnvironmentVariable("CORE_TEST_REPORT"));
    if (!out.open(QIODevice::Append))
        return 2;
    out.write(QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n');
    out.close();
    return started ? 0 : 3;
}

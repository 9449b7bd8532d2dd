#include "Core/internal/DetachedProcess.h"

#include "Core/FileNameCodec.h"

#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Core::Internal {

namespace {

// Zero-terminated strings and the null-terminated array over them, made before the fork: the child may only call
// what is safe after a fork of a threaded process.
class DetachedCStrings
{
public:
    void append(const QByteArray& i_text) { m_texts.push_back(i_text); }
    char* const* get()
    {
        m_pointers.clear();
        for (QByteArray& text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char*> m_pointers;
};

// Closes every descriptor from i_first to i_last (both included), as far as the system has them.
void closeDescriptors(unsigned i_first, unsigned i_last)
{
    if (i_first > i_last)
        return;
    if (close_range(i_first, i_last, 0) == 0)
        return;
    // A kernel without close_range: one by one, up to the process's limit.
    const long limit = sysconf(_SC_OPEN_MAX);
    const unsigned last =
        limit > 0 && static_cast<unsigned long>(limit) <= i_last ? static_cast<unsigned>(limit) - 1 : i_last;
    for (unsigned descriptor = i_first; descriptor <= last && descriptor < 65536; ++descriptor)
        close(static_cast<int>(descriptor));
}

// In the grandchild: of the descriptors only the standard streams, the inherited one and the report pipe (closed on
// exec) stay, whoever opened the others and however; the inherited one is opened up, SIGPIPE is as a new program
// expects it, then the program runs. Reports errno through the report pipe when it could not be executed.
[[noreturn]] void executeDetached(const char* i_program, char* const* i_argv, char* const* i_environment,
                                  int i_inherited, int i_report)
{
    const unsigned kept[2] = {static_cast<unsigned>(std::min(i_report, i_inherited < 0 ? i_report : i_inherited)),
                              static_cast<unsigned>(std::max(i_report, i_inherited))};
    closeDescriptors(STDERR_FILENO + 1, kept[0] - 1);
    closeDescriptors(kept[0] + 1, kept[1] - 1);
    closeDescriptors(kept[1] + 1, ~0U);
    if (i_inherited >= 0 && fcntl(i_inherited, F_SETFD, 0) != 0) {
        const int error = errno;
        (void)!write(i_report, &error, sizeof error);
        _exit(127);
    }
    struct sigaction defaultAction
    {
    };
    defaultAction.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaultAction, nullptr);
    execve(i_program, i_argv, i_environment);
    const int error = errno;
    (void)!write(i_report, &error, sizeof error);
    _exit(127);
}

} // namespace

bool spawnDetached(const QString& i_program, const QStringList& i_arguments, const QProcessEnvironment& i_environment,
                   int i_inherited)
{
    const QString program =
        i_program.contains(QLatin1Char('/')) ? i_program : QStandardPaths::findExecutable(i_program);
    if (program.isEmpty())
        return false;
    const QByteArray programBytes = FileNameCodec::encode(program);
    DetachedCStrings argv;
    argv.append(programBytes);
    for (const QString& argument : i_arguments)
        argv.append(FileNameCodec::encode(argument));
    DetachedCStrings environment;
    for (const QString& entry : i_environment.toStringList())
        environment.append(FileNameCodec::encode(entry));
    char* const* argvArray = argv.get();
    char* const* environmentArray = environment.get();

    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        // The child only starts the grandchild and ends: the program is nobody's child here, init reaps it.
        close(report[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
            executeDetached(programBytes.constData(), argvArray, environmentArray, i_inherited, report[1]);
        if (grandchild < 0) {
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    if (child < 0) {
        close(report[0]);
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // End of file without a word: the program was executed and the pipe closed with it.
    int error = 0;
    ssize_t count = 0;
    do
        count = read(report[0], &error, sizeof error);
    while (count < 0 && errno == EINTR);
    close(report[0]);
    return count == 0;
}

} // namespace Core::Internal

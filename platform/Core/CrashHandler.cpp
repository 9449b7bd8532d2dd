#include "Core/CrashHandler.h"

#include "Core/PathProvider.h"

#include "Logger/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

const int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Read by the signal handler: plain data only.
char dump_directory[4096];
std::atomic<int> exit_mode{0};
std::atomic<bool> handling{false};
std::mutex install_mutex;

void rememberDirectory()
{
    const QByteArray path = QFile::encodeName(CrashHandler::getCrashDumpsDirectoryPath());
    dump_directory[0] = '\0';
    if (path.isEmpty() || path.size() >= static_cast<int>(sizeof(dump_directory)))
        return;
    // The first byte goes last: a handler running meanwhile sees an empty path rather than a torn one.
    std::memcpy(dump_directory + 1, path.constData() + 1, static_cast<size_t>(path.size() - 1));
    dump_directory[path.size()] = '\0';
    dump_directory[0] = path[0];
}

// The folder the handler writes into: the dump folder once PathProvider made it the user's alone, none when it was
// refused. Call with install_mutex held.
void takeDirectory(bool i_usable)
{
    if (i_usable)
        rememberDirectory();
    else
        dump_directory[0] = '\0';
}

// Async-signal-safe helpers from here on.

char* appendText(char* out, const char* end, const char* text)
{
    while (*text && out < end)
        *out++ = *text++;
    return out;
}

char* appendNumber(char* out, const char* end, unsigned long long value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0 && out < end)
        *out++ = digits[--count];
    return out;
}

void makeDirectories(char* path)
{
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = '\0';
        mkdir(path, 0700);
        *p = '/';
    }
    mkdir(path, 0700);
}

// A new file of the folder named after the time and the process, "-2" … "-9" appended while the name is taken: a
// link or a file planted at the coming name is passed by, never written through.
int createDumpFile(int folder)
{
    const unsigned long long now = static_cast<unsigned long long>(time(nullptr));
    for (unsigned long long attempt = 1; attempt <= 9; ++attempt) {
        char name[80] = {};
        char* const nameEnd = name + sizeof(name) - 1;
        char* out = appendText(name, nameEnd, "crash-");
        out = appendNumber(out, nameEnd, now);
        out = appendText(out, nameEnd, "-");
        out = appendNumber(out, nameEnd, static_cast<unsigned long long>(getpid()));
        if (attempt > 1) {
            out = appendText(out, nameEnd, "-");
            out = appendNumber(out, nameEnd, attempt);
        }
        out = appendText(out, nameEnd, ".dmp");
        *out = '\0';
        const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void writeDump(int signalNumber)
{
    if (dump_directory[0] == '\0')
        return;
    char path[sizeof(dump_directory)] = {};
    char* out = appendText(path, path + sizeof(path) - 1, dump_directory);
    *out = '\0';
    makeDirectories(path);
    // Only into a folder of the user's, narrowed as the program's others are.
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat status
    {
    };
    if (fstat(folder, &status) != 0 || status.st_uid != geteuid()) {
        close(folder);
        return;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        fchmod(folder, status.st_mode & S_IRWXU);
    const int fd = createDumpFile(folder);
    close(folder);
    if (fd < 0)
        return;
    char line[64];
    char* lineEnd = appendText(line, line + sizeof(line) - 1, "signal ");
    lineEnd = appendNumber(lineEnd, line + sizeof(line) - 1, static_cast<unsigned long long>(signalNumber));
    *lineEnd++ = '\n';
    ssize_t ignored = write(fd, line, static_cast<size_t>(lineEnd - line));
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    (void)ignored;
    close(fd);
}

void onCrash(int signalNumber)
{
    if (!handling.exchange(true))
        writeDump(signalNumber);
    if (exit_mode.load() == 1)
        _exit(1);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

bool CrashHandler::install(int mode)
{
    if (mode != 1 && mode != 2)
        return false;
    std::lock_guard<std::mutex> lock(install_mutex);
    takeDirectory(PathProvider::makePrivateDirectory(CrashHandler::getCrashDumpsDirectoryPath()));

    // backtrace() loads its unwinder on first use; do that now rather than inside the handler.
    void* frame = nullptr;
    backtrace(&frame, 1);

    // A stack of its own, so that a stack overflow can still be reported.
    static char alternate_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof(alternate_stack);
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (int signalNumber : crash_signals)
        if (sigaction(signalNumber, &action, nullptr) != 0)
            return false;
    exit_mode = mode;
    return true;
}

int CrashHandler::getExitMode()
{
    return exit_mode.load();
}

QString CrashHandler::getCrashDumpsDirectoryPath()
{
    return PathProvider::getDataDirectoryPath(QStringLiteral("CrashDumps"));
}

void CrashHandler::deleteOldCrashDumps(int days)
{
    // Dumps show what the user's run held: their folder is the user's alone, as the program's others are, and one
    // that is refused (another user's, or their link) gets no dump.
    PathProvider::Refusal refusal;
    const bool usable = PathProvider::makePrivateDirectory(getCrashDumpsDirectoryPath(),
                                                           PathProvider::Narrowing::ContentsToo, &refusal);
    if (!usable)
        LOGGER_WARN("CrashHandler", "no crash dump will be written: " << refusal.describe() << '.');
    {
        std::lock_guard<std::mutex> lock(install_mutex);
        if (exit_mode.load() != 0)
            takeDirectory(usable);
    }
    if (!usable)
        return;
    if (days < 0)
        return;
    const QDateTime limit = QDateTime::currentDateTime().addDays(-days);
    const QFileInfoList dumps =
        QDir(getCrashDumpsDirectoryPath()).entryInfoList({QStringLiteral("*.dmp")}, QDir::Files);
    for (const QFileInfo& dump : dumps) {
        if (dump.lastModified() >= limit)
            continue;
        if (QFile::remove(dump.absoluteFilePath()))
            LOGGER_DEBUG("CrashHandler", "deleted old crash dump " << dump.fileName());
        else
            LOGGER_WARN("CrashHandler", "cannot delete old crash dump " << dump.fileName());
    }
}

} // namespace Core

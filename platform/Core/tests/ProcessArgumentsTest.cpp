#include "Core/ProcessArguments.h"

#include "Core/FileNameCodec.h"

#include "testsupport/EventLoop.h"
#include "testsupport/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const hand_over = "VEK_HANDED_OVER_ARGUMENTS_FD";

// What one helper process saw of itself.
struct HelperReport
{
    QStringList captured;
    QByteArray capturedBytes; // each argument as the file system has it, followed by a zero byte
    QByteArray atStart;       // the command line as the process got it, without the program path
    QByteArray commandLine;   // as others read it once main's first step ran, without the program path
    bool variableSet = true;
    int restarts = 0;
    QJsonArray inheritablePipesAtFork; // descriptors
    QJsonArray descriptorsAtStart;     // what each names
};

// The bytes of a command line as /proc/<pid>/cmdline has them: each token ends with a zero byte.
QByteArray commandLineBytes(const QStringList& tokens)
{
    QByteArray bytes;
    for (const QString& token : tokens)
        bytes += token.toUtf8() + '\0';
    return bytes;
}

// The bytes that others see once the arguments are cleared: zeros in the place of each.
QByteArray clearedBytes(const QStringList& tokens)
{
    QByteArray bytes;
    for (const QString& token : tokens)
        bytes += QByteArray(token.toUtf8().size() + 1, '\0');
    return bytes;
}

QStringList fromJson(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list.append(item.toString());
    return list;
}

class ProcessArgumentsTest : public testing::Test
{
protected:
    QString reportPath() const { return QString::fromStdString(dir.path().string()) + QStringLiteral("/report"); }

    // The reports of the helper processes so far, the first process's first.
    QList<HelperReport> reports() const
    {
        QList<HelperReport> result;
        QFile file(reportPath());
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            const auto bytes = [&object](const char* key) {
                return QByteArray::fromHex(object.value(key).toString().toLatin1());
            };
            result.append({fromJson(object.value("captured")), bytes("capturedBytes"), bytes("atStart"),
                           bytes("cmdline"), object.value("variable").toBool(), object.value("restarts").toInt(),
                           object.value("inheritablePipesAtFork").toArray(),
                           object.value("descriptorsAtStart").toArray()});
        }
        std::stable_sort(result.begin(), result.end(),
                         [](const HelperReport& a, const HelperReport& b) { return a.restarts > b.restarts; });
        return result;
    }

    // Runs the helper to its end with the arguments and extra environment; its standard error.
    QString runHelper(const QStringList& arguments, const QList<QPair<QString, QString>>& variables = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORE_TEST_REPORT"), reportPath());
        for (const auto& variable : variables)
            environment.insert(variable.first, variable.second);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORE_TEST_PROCESS_ARGUMENTS_HELPER), arguments);
        EXPECT_TRUE(
            TestSupport::runEventLoopUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(process.exitCode(), 0);
        return QString::fromUtf8(process.readAllStandardError());
    }

    TestSupport::TempDir dir;
};

// The arguments of a sign-in in every form, secrets among them.
const QStringList signIn = {"-u", "ann",      "-p",          "s3cret-one", "--password=s3cret-two", "-u", "-p",
                            "-p", "s3cret-3", "--password=", "s3cret-4"};
// What a restarted process has on its command line in their place.
const QStringList signInPlaceholders = {"-u", "ann", "-p", "", "--password=", "-u", "-p", "", "", "--password=", ""};

TEST_F(ProcessArgumentsTest, EveryArgumentLeavesTheArgumentMemoryAtTheFirstStepAndTheCapturedListKeepsThem)
{
    const QStringList withoutSecrets = {"-f", "Editor", "-d", "/plannings/a.vantorel"};
    for (const QStringList& arguments : {signIn, withoutSecrets, QStringList()}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QFile::remove(reportPath());
        const QString errors = runHelper(arguments);
        const QList<HelperReport> seen = reports();
        ASSERT_EQ(seen.size(), 1) << errors.toStdString();
        EXPECT_EQ(seen[0].captured, arguments);
        EXPECT_EQ(seen[0].atStart, commandLineBytes(arguments));
        EXPECT_EQ(seen[0].commandLine, clearedBytes(arguments));
        EXPECT_FALSE(seen[0].variableSet);
    }
}

TEST_F(ProcessArgumentsTest, ARestartedProcessGetsTheSecretsThroughThePipeAndNeverOnItsCommandLine)
{
    const QStringList more = {"--order", "42", "--password"};
    runHelper(signIn + more, {{"CORE_TEST_RESTARTS", "2"}});
    // The restarted processes run detached: their reports arrive later.
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return reports().size() >= 3; }, 20000));
    const QList<HelperReport> seen = reports();
    for (int generation = 0; generation < 3; ++generation) {
        SCOPED_TRACE(generation);
        EXPECT_EQ(seen[generation].restarts, 2 - generation);
        EXPECT_EQ(seen[generation].captured, signIn + more);
        const QStringList commandLine = generation == 0 ? signIn + more : signInPlaceholders + more;
        EXPECT_EQ(seen[generation].atStart, commandLineBytes(commandLine));
        EXPECT_EQ(seen[generation].commandLine, clearedBytes(commandLine));
        EXPECT_FALSE(seen[generation].variableSet) << "the variable is gone once read";
    }
    // The read end is opened up in the started process only: a program that another thread starts meanwhile in
    // the restarting one gets no pipe.
    EXPECT_EQ(seen[0].inheritablePipesAtFork, QJsonArray());
    EXPECT_EQ(seen[1].inheritablePipesAtFork, QJsonArray());
    // Of the restarting process's descriptors the started one gets the hand-over alone, also of those opened without
    // closing on exec (the file the helper keeps open) and those it inherited itself.
    for (int generation = 1; generation < 3; ++generation) {
        SCOPED_TRACE(generation);
        ASSERT_EQ(seen[generation].descriptorsAtStart.size(), 1)
            << QJsonDocument(seen[generation].descriptorsAtStart).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_TRUE(seen[generation].descriptorsAtStart.first().toString().startsWith("pipe:["));
    }
}

TEST_F(ProcessArgumentsTest, ARestartKeepsAnArgumentThatIsNotValidUtf8)
{
    // This process hands the bytes to the helper as they are; the helper reads them under a UTF-8 locale.
    Core::FileNameCodec::installForLocale();
    const QByteArray name("/plannings/bad-\xff\xfe.vantorel");
    const QStringList arguments = {"-p", "s3cret", "-d", QFile::decodeName(name)};
    ASSERT_EQ(QFile::encodeName(arguments.last()), name);
    QByteArray expected;
    for (const QString& argument : arguments)
        expected += QFile::encodeName(argument) + '\0';
    runHelper(arguments, {{"CORE_TEST_RESTARTS", "1"}, {"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return reports().size() >= 2; }, 20000));
    const QList<HelperReport> seen = reports();
    for (int generation = 0; generation < 2; ++generation) {
        SCOPED_TRACE(generation);
        EXPECT_EQ(seen[generation].capturedBytes, expected) << "the password and the name's bytes arrive";
    }
    EXPECT_EQ(seen[1].atStart, QByteArray("-p\0\0-d\0", 7) + name + '\0');
}

// A pipe of the test whose read end the helper inherits under the given number.
class InheritedPipe
{
public:
    explicit InheritedPipe(const QByteArray& content, bool closeWriter)
    {
        if (pipe(m_ends) != 0)
            return;
        if (!content.isEmpty()) {
            EXPECT_EQ(write(m_ends[1], content.constData(), static_cast<size_t>(content.size())), content.size());
        }
        if (closeWriter) {
            close(m_ends[1]);
            m_ends[1] = -1;
        }
        fcntl(m_ends[0], F_SETFD, 0);
    }
    ~InheritedPipe()
    {
        for (const int end : m_ends)
            if (end >= 0)
                close(end);
    }
    QString readEnd() const { return QString::number(m_ends[0]); }

private:
    int m_ends[2] = {-1, -1};
};

TEST_F(ProcessArgumentsTest, AHandOverThatIsNotAClosedPipeOfTheCommandLinesListIsIgnoredWithAWarning)
{
    const QStringList commandLine = {"-u", "ann", "-p", ""};
    const QByteArray matching = QByteArray("-u\0ann\0-p\0s3cret\0", 17);
    struct Case
    {
        const char* what;
        QByteArray content;
        bool closeWriter;
        QString variable; // empty: the pipe's read end
        const char* reason;
        QStringList captured;
    };
    const Case cases[] = {
        {"not a number", {}, true, "x7", "the variable names no descriptor", commandLine},
        {"a standard stream", {}, true, "1", "the variable names no descriptor", commandLine},
        {"no open descriptor", {}, true, "987", "the descriptor is not a pipe", commandLine},
        {"a writer still there", matching, false, {}, "the pipe holds no complete list", commandLine},
        {"another list",
         QByteArray("-u\0bob\0-p\0s3cret\0", 17),
         true,
         {},
         "they do not match the command line",
         commandLine},
        {"one token more",
         matching + QByteArray("x\0", 2),
         true,
         {},
         "they do not match the command line",
         commandLine},
        {"no final separator", matching.chopped(1), true, {}, "they do not match the command line", commandLine},
        {"over the size limit", QByteArray(40 * 1024, 'a'), true, {}, "the pipe holds no complete list", commandLine},
        {"the list", matching, true, {}, nullptr, {"-u", "ann", "-p", "s3cret"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(reportPath());
        InheritedPipe handOver(c.content, c.closeWriter);
        const QString errors =
            runHelper(commandLine, {{hand_over, c.variable.isEmpty() ? handOver.readEnd() : c.variable}});
        const QList<HelperReport> seen = reports();
        ASSERT_EQ(seen.size(), 1) << errors.toStdString();
        EXPECT_EQ(seen[0].captured, c.captured);
        EXPECT_EQ(seen[0].atStart, commandLineBytes(commandLine));
        EXPECT_FALSE(seen[0].variableSet);
        if (c.reason) {
            EXPECT_TRUE(errors.contains(QStringLiteral("ProcessArguments: the handed-over arguments are ignored: ") +
                                        QLatin1String(c.reason)))
                << errors.toStdString();
        } else {
            EXPECT_FALSE(errors.contains(QStringLiteral("ignored"))) << errors.toStdString();
        }
    }
}

} // namespace

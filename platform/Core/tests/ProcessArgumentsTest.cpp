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

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const hand_over = "VEK_HANDED_OVER_ARGUMENTS_FD";

// What one helper process saw of itself.
struct HelperReport
{
    QStringList captured;
    QByteArray capturedBytes; // each argument as the file system has it, followed by a zero byte
    QByteArray commandLine;   // without the program path
    bool variableSet = true;
};

// The bytes of a command line as /proc/<pid>/cmdline has them: each token ends with a zero byte.
QByteArray commandLineBytes(const QStringList& tokens)
{
    QByteArray bytes;
    for (const QString& token : tokens)
        bytes += token.toUtf8() + '\0';
    return bytes;
}

// The bytes that others see once the secret values are cleared: zeros in their place.
QByteArray clearedBytes(const QStringList& tokens, const QList<int>& secret)
{
    QByteArray bytes;
    for (int index = 0; index < tokens.size(); ++index) {
        QByteArray token = tokens[index].toUtf8();
        if (secret.contains(index)) {
            const int keep = token.indexOf('=') + 1;
            token = token.left(keep) + QByteArray(token.size() - keep, '\0');
        }
        bytes += token + '\0';
    }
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

    // The reports of the helper processes so far, oldest first.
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
            result.append({fromJson(object.value("captured")),
                           QByteArray::fromHex(object.value("capturedBytes").toString().toLatin1()),
                           QByteArray::fromHex(object.value("cmdline").toString().toLatin1()),
                           object.value("variable").toBool()});
        }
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

// The arguments of a sign-in in every form, secrets among them, and what others may see of them.
const QStringList signIn = {"-u", "ann", "-p", "s3cret-one", "--password=s3cret-two", "-u", "-p", "-p", "s3cret-3"};
const QList<int> signInSecrets = {3, 4, 7, 8};
// What a restarted process has on its command line in their place.
const QStringList signInPlaceholders = {"-u", "ann", "-p", "", "--password=", "-u", "-p", "", ""};

TEST_F(ProcessArgumentsTest, SecretValuesLeaveTheArgumentMemoryAndTheCapturedListKeepsThem)
{
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "secret known at capture" : "secret declared after capture");
        QFile::remove(reportPath());
        const QString errors =
            runHelper(signIn, before ? QList<QPair<QString, QString>>{{"CORE_TEST_SECRET_BEFORE_CAPTURE", "1"}}
                                     : QList<QPair<QString, QString>>{});
        const QList<HelperReport> seen = reports();
        ASSERT_EQ(seen.size(), 1) << errors.toStdString();
        EXPECT_EQ(seen[0].captured, signIn);
        EXPECT_EQ(seen[0].commandLine, clearedBytes(signIn, signInSecrets));
        EXPECT_FALSE(seen[0].variableSet);
    }
}

TEST_F(ProcessArgumentsTest, AProcessThatOnlyHandsItsArgumentsOnClearsThemAllAndKeepsTheCapturedList)
{
    runHelper(signIn, {{"CORE_TEST_CLEAR_ALL", "1"}});
    const QList<HelperReport> seen = reports();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].captured, signIn);
    QByteArray zeros;
    for (const QString& token : signIn)
        zeros += QByteArray(token.toUtf8().size() + 1, '\0');
    EXPECT_EQ(seen[0].commandLine, zeros);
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
        EXPECT_EQ(seen[generation].captured, signIn + more);
        EXPECT_EQ(seen[generation].commandLine, generation == 0 ? clearedBytes(signIn + more, signInSecrets)
                                                                : commandLineBytes(signInPlaceholders + more));
        EXPECT_FALSE(seen[generation].variableSet) << "the variable is gone once read";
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
    runHelper(arguments,
              {{"CORE_TEST_RESTARTS", "1"}, {"LC_ALL", "C.UTF-8"}, {"CORE_TEST_SECRET_BEFORE_CAPTURE", "1"}});
    ASSERT_TRUE(TestSupport::runEventLoopUntil([this] { return reports().size() >= 2; }, 20000));
    const QList<HelperReport> seen = reports();
    for (int generation = 0; generation < 2; ++generation) {
        SCOPED_TRACE(generation);
        EXPECT_EQ(seen[generation].capturedBytes, expected) << "the password and the name's bytes arrive";
    }
    EXPECT_EQ(seen[1].commandLine, QByteArray("-p\0\0-d\0", 7) + name + '\0');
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
            runHelper(commandLine, {{hand_over, c.variable.isEmpty() ? handOver.readEnd() : c.variable},
                                    {"CORE_TEST_SECRET_BEFORE_CAPTURE", "1"}});
        const QList<HelperReport> seen = reports();
        ASSERT_EQ(seen.size(), 1) << errors.toStdString();
        EXPECT_EQ(seen[0].captured, c.captured);
        EXPECT_EQ(seen[0].commandLine, commandLineBytes(commandLine));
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

#include "testsupport/EventLoop.h"

#include "Core/ObjectsPool.h"
#include "Core/SingleInstanceController.h"

#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace {

class SingleInstanceControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtime = QString::fromStdString(dir.path().string());
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        QCoreApplication::setApplicationName(
            QStringLiteral("CoreSingleInstance%1").arg(QCoreApplication::applicationPid()));
    }

    void TearDown() override
    {
        Core::SingleInstanceController::stop();
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        QCoreApplication::setApplicationName(QStringLiteral("CoreTests"));
    }

    // Runs the helper process with the arguments, keeping this process's event loop going; its exit code.
    std::optional<int> runSecondProcess(const QStringList& i_arguments, const QString& i_runtime = QString())
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORE_TEST_APPLICATION_NAME", QCoreApplication::applicationName());
        environment.insert("XDG_RUNTIME_DIR", i_runtime.isEmpty() ? runtime : i_runtime);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CORE_TEST_SINGLE_INSTANCE_HELPER), i_arguments);
        if (!TestSupport::runEventLoopUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000))
            return std::nullopt;
        if (process.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process.exitCode();
    }

    TestSupport::TempDir dir;
    QString runtime;
    QByteArray previousRuntime;
};

} // namespace

TEST_F(SingleInstanceControllerTest, SecondProcessHandsItsArgumentsToTheMaster)
{
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    auto* controller = qobject_cast<Core::SingleInstanceController*>(
        Core::ObjectsPool::getInstance().find("Core::SingleInstanceController", false));
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->isMasterProcess());
    EXPECT_EQ(Core::SingleInstanceController::start(), 0) << "a master stays master";
    QSignalSpy received(controller, &Core::SingleInstanceController::messageReceived);

    EXPECT_EQ(runSecondProcess({"--order", "12 345", QStringLiteral("gr\u00fc\u00dfe"), ""}), std::optional<int>(1));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 1; }));
    EXPECT_EQ(runSecondProcess({}), std::optional<int>(1));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([&received] { return received.size() == 2; }));

    const QList<QStringList> messages = controller->takeMessages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], (QStringList{"--order", "12 345", QStringLiteral("gr\u00fc\u00dfe"), ""}));
    EXPECT_EQ(messages[1], QStringList{QStringLiteral(" ")}) << "a process without arguments sends one blank";
    EXPECT_TRUE(controller->takeMessages().isEmpty());
}

TEST_F(SingleInstanceControllerTest, SecondProcessBecomesMasterOnceTheFirstStopped)
{
    ASSERT_EQ(Core::SingleInstanceController::start(), 0);
    Core::SingleInstanceController::stop();
    auto* controller = qobject_cast<Core::SingleInstanceController*>(
        Core::ObjectsPool::getInstance().find("Core::SingleInstanceController", true));
    EXPECT_FALSE(controller->isMasterProcess());
    EXPECT_EQ(runSecondProcess({"x"}), std::optional<int>(0));
}

TEST_F(SingleInstanceControllerTest, ChannelThatCannotBeOpenedPrivatelyFails)
{
    // Another user could reach a folder that others may write to.
    TestSupport::TempDir shared;
    const QString sharedPath = QString::fromStdString(shared.path().string());
    QFile::setPermissions(sharedPath, QFileDevice::Permissions(0x7777));
    EXPECT_EQ(runSecondProcess({}, sharedPath), std::optional<int>(2));

    // A socket path longer than the system takes.
    const QString deep = runtime + "/" + QString(120, 'd');
    ASSERT_TRUE(QDir().mkpath(deep));
    QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(runSecondProcess({}, deep), std::optional<int>(2));
}

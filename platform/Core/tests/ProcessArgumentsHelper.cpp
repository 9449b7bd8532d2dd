#include "Core/CommandLineParser.h"
#include "Core/FileNameCodec.h"
#include "Core/Initializer.h"
#include "Core/ProcessArguments.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A process for the process-arguments tests. It keeps its argument memory and captures its arguments as the program
// does (with the program's file-name codec), with the password option made secret after the capture (as the library
// that declares it arrives with a flavour) or, with CORE_TEST_SECRET_BEFORE_CAPTURE set, before it. It appends one JSON
// line to the file CORE_TEST_REPORT: the captured list, the bytes of its own /proc/self/cmdline and whether the
// hand-over variable is still set. With CORE_TEST_RESTARTS above 0 it then starts itself again with the captured
// arguments, one restart fewer.
namespace {

struct ProcessArgumentsHelperModule;

const std::shared_ptr<const Core::CommandLineOptionDescriptor> password_option = Core::CommandLineParser::declareOption(
    Core::getInitializer<ProcessArgumentsHelperModule>(), {"p", "password"}, {"PASSWORD", ""}, {"Set password."}, true);

QJsonArray toJson(const QStringList& list)
{
    QJsonArray array;
    for (const QString& item : list)
        array.append(item);
    return array;
}

} // namespace

int main(int argc, char** argv)
{
    Core::ProcessArguments::keepArgumentMemory(argc, argv);
    QCoreApplication application(argc, argv);
    Core::FileNameCodec::installForLocale();
    const bool secretBeforeCapture = qEnvironmentVariableIsSet("CORE_TEST_SECRET_BEFORE_CAPTURE");
    if (secretBeforeCapture)
        Core::CommandLineParser::declareSecret(password_option);
    Core::ProcessArguments::capture();
    if (!secretBeforeCapture)
        Core::CommandLineParser::declareSecret(password_option);
    if (qEnvironmentVariableIsSet("CORE_TEST_CLEAR_ALL"))
        Core::ProcessArguments::clearAll();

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
    report.insert(QStringLiteral("cmdline"),
                  QString::fromLatin1(commandLine.mid(commandLine.indexOf('\0') + 1).toHex()));
    report.insert(QStringLiteral("variable"), qEnvironmentVariableIsSet(Core::ProcessArguments::handOverVariable()));
    QFile out(qEnvironmentVariable("CORE_TEST_REPORT"));
    if (!out.open(QIODevice::Append))
        return 2;
    out.write(QJsonDocument(report).toJson(QJsonDocument::Compact) + '\n');
    out.close();

    const int restarts = qEnvironmentVariableIntValue("CORE_TEST_RESTARTS");
    if (restarts <= 0)
        return 0;
    qputenv("CORE_TEST_RESTARTS", QByteArray::number(restarts - 1));
    return Core::ProcessArguments::startDetached(QCoreApplication::applicationFilePath(),
                                                 Core::ProcessArguments::get().mid(1))
               ? 0
               : 3;
}

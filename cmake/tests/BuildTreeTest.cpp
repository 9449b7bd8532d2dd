// Checks of the configured and built tree itself. The program runs in the build tree's root
// (testsupport/BuildRoot.cpp).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The checkout's absolute paths as a compile command or a generated file could spell them.
QStringList checkoutPaths()
{
    QStringList paths;
    for (const QString& root : {QStringLiteral(VEK_SOURCE_ROOT), QStringLiteral(".")}) {
        const QDir dir(root);
        for (const QString& path : {dir.absolutePath(), dir.canonicalPath()})
            if (!paths.contains(path))
                paths << path;
    }
    return paths;
}

bool namesCheckout(const QString& text, const QStringList& roots)
{
    for (const QString& root : roots)
        if (text.contains(root))
            return true;
    return false;
}

// The tree's compile commands (CMAKE_EXPORT_COMPILE_COMMANDS), empty when there are none.
QJsonArray compileCommands()
{
    QFile database(QStringLiteral("compile_commands.json"));
    if (!database.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(database.readAll()).array();
}

QStringList argumentsOf(const QJsonObject& command)
{
    return command.value(QStringLiteral("command")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The files of ninja's graph of a target: everything that building it builds or reads.
QSet<QString> filesToBuild(const QString& target)
{
    QProcess ninja;
    ninja.start(QStringLiteral(VEK_NINJA), {QStringLiteral("-t"), QStringLiteral("graph"), target});
    if (!ninja.waitForFinished(60000) || ninja.exitCode() != 0)
        return {};
    QSet<QString> files;
    const QRegularExpression label(QStringLiteral("label=\"([^\"]+)\""));
    auto match = label.globalMatch(QString::fromUtf8(ninja.readAllStandardOutput()));
    while (match.hasNext())
        files.insert(match.next().captured(1));
    return files;
}

TEST(RunTarget, BuildsThePlugInsAndLanguagesBesideTheProgramAndNoTestOrBenchmarkProgram)
{
    if (QStringLiteral(VEK_NINJA).isEmpty())
        GTEST_SKIP() << "the tree is not built with Ninja, whose graph this reads";
    const QSet<QString> graph = filesToBuild(QStringLiteral("vek_program"));
    ASSERT_FALSE(graph.isEmpty()) << "ninja drew no graph of vek_program";
    // The program loads every plug-in of its folder by name and its languages from translations/: neither is a
    // link dependency, so only the folder's content tells whether the run target builds them all.
    QStringList needed = {QStringLiteral("bin/EditorApp"), QStringLiteral("bin/make-sample-planning")};
    const QStringList plugIns = QDir(QStringLiteral("bin")).entryList({QStringLiteral("lib*.so")}, QDir::Files);
    const QStringList languages =
        QDir(QStringLiteral("bin/translations")).entryList({QStringLiteral("*.qm")}, QDir::Files);
    EXPECT_TRUE(plugIns.contains(QStringLiteral("libSampleEditor.so"))) << "the tree is not built";
    EXPECT_FALSE(languages.isEmpty()) << "the tree is not built";
    for (const QString& plugIn : plugIns)
        needed << QStringLiteral("bin/") + plugIn;
    for (const QString& language : languages)
        needed << QStringLiteral("bin/translations/") + language;
    for (const QString& file : needed)
        EXPECT_TRUE(graph.contains(file)) << file.toStdString() << " is not built by vek_program";

    const QRegularExpression testProgram(QStringLiteral("^bin/(.+_tests|bench_.+)$"));
    for (const QString& file : graph)
        EXPECT_FALSE(testProgram.match(file).hasMatch()) << file.toStdString() << " is built by vek_program";
}

// ./dev bench builds this target: a benchmark program left out of it would not be built, or run stale, and a test
// program in it would cost as much again.
TEST(BenchmarkTarget, BuildsEveryBenchmarkProgramAndNoTestProgram)
{
    if (QStringLiteral(VEK_NINJA).isEmpty())
        GTEST_SKIP() << "the tree is not built with Ninja, whose graph this reads";
    if (QStringLiteral(MATH_BENCHMARK_PROGRAM).isEmpty())
        GTEST_SKIP() << "the tree is configured without benchmark programs";
    const QSet<QString> graph = filesToBuild(QStringLiteral("vek_benchmarks"));
    ASSERT_FALSE(graph.isEmpty()) << "ninja drew no graph of vek_benchmarks";

    QProcess ninja;
    ninja.start(QStringLiteral(VEK_NINJA), {QStringLiteral("-t"), QStringLiteral("targets"), QStringLiteral("all")});
    ASSERT_TRUE(ninja.waitForFinished(60000) && ninja.exitCode() == 0) << "ninja listed no targets";
    const QRegularExpression benchmarkProgram(QStringLiteral("^(bin/bench_[^:]+):"),
                                              QRegularExpression::MultilineOption);
    auto match = benchmarkProgram.globalMatch(QString::fromUtf8(ninja.readAllStandardOutput()));
    int programs = 0;
    while (match.hasNext()) {
        const QString program = match.next().captured(1);
        ++programs;
        EXPECT_TRUE(graph.contains(program)) << program.toStdString() << " is not built by vek_benchmarks";
    }
    EXPECT_GT(programs, 0) << "the build knows no benchmark program";

    const QRegularExpression testProgram(QStringLiteral("^bin/.+_tests$"));
    for (const QString& file : graph)
        EXPECT_FALSE(testProgram.match(file).hasMatch()) << file.toStdString() << " is built by vek_benchmarks";
}

// ccache's base_dir makes these options' paths relative to the compiler's folder; any other absolute path of the
// checkout changes the compile command or the compiled text, so that another checkout misses the cache.
const QSet<QString> kRewrittenPathOptions = {"-I", "-isystem", "-iquote", "-idirafter", "-include",
                                             "-c", "-o",       "-MF",     "-MT",        "-MQ"};

// The files of the build tree that a generated source includes by a quoted path from its own folder (the moc
// files of a target's mocs_compilation.cpp).
QStringList generatedIncludes(const QString& path, const QString& text, const QString& buildRoot)
{
    QStringList files;
    const QRegularExpression include(QStringLiteral("^#include \"([^\"]+)\""), QRegularExpression::MultilineOption);
    auto match = include.globalMatch(text);
    while (match.hasNext()) {
        const QString file = QDir::cleanPath(QFileInfo(path).dir().filePath(match.next().captured(1)));
        if (file.startsWith(buildRoot + QLatin1Char('/')) && QFileInfo::exists(file))
            files << file;
    }
    return files;
}

TEST(CompilerCache, CompileCommandsAndGeneratedSourcesNameNoPathOfTheCheckout)
{
    const QJsonArray commands = compileCommands();
    ASSERT_FALSE(commands.isEmpty()) << "the tree has no compile_commands.json";

    const QStringList roots = checkoutPaths();
    const QString buildRoot = QDir::current().absolutePath();
    QStringList faults;
    QStringList generated;
    int batches = 0;
    for (const QJsonValue& value : commands) {
        const QJsonObject command = value.toObject();
        const QString file = command.value(QStringLiteral("file")).toString();
        const QStringList arguments = argumentsOf(command);
        for (int i = 0; i < arguments.size(); ++i) {
            const QString& argument = arguments[i];
            if (!namesCheckout(argument, roots) || argument.startsWith(QStringLiteral("-I")) ||
                (i > 0 && kRewrittenPathOptions.contains(arguments[i - 1])))
                continue;
            faults << file + QStringLiteral(": argument ") + argument;
        }
        for (int i = 1; i < arguments.size(); ++i)
            if (arguments[i - 1] == QStringLiteral("-include"))
                generated << arguments[i];
        if (file.startsWith(buildRoot + QLatin1Char('/')))
            generated << file;
        if (file.contains(QStringLiteral("_unity/batch_")))
            ++batches;
    }
    if (VEK_UNITY_BATCHES) {
        EXPECT_GT(batches, 0) << "no unity batches in a tree configured with VEK_UNITY_BUILD=ON";
    }

    QSet<QString> read;
    while (!generated.isEmpty()) {
        const QString path = generated.takeFirst();
        if (read.contains(path))
            continue;
        read.insert(path);
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly)) {
            faults << path + QStringLiteral(": cannot be read");
            continue;
        }
        QString text = QString::fromUtf8(source.readAll());
        // rcc names each resource's absolute path in a comment, which the compiled text leaves out. (Its units
        // compile again in another checkout all the same: they hold the resource files' modification times.)
        text.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
        if (namesCheckout(text, roots))
            faults << path + QStringLiteral(": names the checkout's path");
        generated << generatedIncludes(path, text, buildRoot);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// GCC takes whatever it finds in a system include folder for a system header and shows none of its warnings: the
// batches' units and the tree's headers must be found elsewhere.
TEST(UnityBatches, FindTheirUnitsOutsideSystemIncludeFolders)
{
    const QJsonArray commands = compileCommands();
    ASSERT_FALSE(commands.isEmpty()) << "the tree has no compile_commands.json";

    const QStringList roots = checkoutPaths();
    const QString buildRoot = QDir::current().absolutePath() + QLatin1Char('/');
    QStringList faults;
    for (const QJsonValue& value : commands) {
        const QJsonObject command = value.toObject();
        const QStringList arguments = argumentsOf(command);
        for (int i = 1; i < arguments.size(); ++i) {
            const QString& folder = arguments[i];
            if ((arguments[i - 1] == QStringLiteral("-isystem") || arguments[i - 1] == QStringLiteral("-idirafter")) &&
                namesCheckout(folder, roots) && !folder.startsWith(buildRoot))
                faults << command.value(QStringLiteral("file")).toString() + QStringLiteral(": ") + arguments[i - 1] +
                              QLatin1Char(' ') + folder;
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

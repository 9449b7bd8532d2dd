// Runs of the built program with folders of its own: exit codes, the log lines of start-up, a refused start in the
// user's language and the clean-up of old log files.
#include "testsupport/Catalogue.h"
#include "testsupport/FileModes.h"
#include "testsupport/SmokeRun.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include <signal.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const int run_limit_ms = 60000;

// The dark pixels (text) and the red ones (the sign of an error) of a picture.
std::pair<int, int> darkAndRedPixelsOf(const QImage& picture)
{
    int dark = 0;
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            dark += qGray(colour.rgb()) < 100 ? 1 : 0;
            red += colour.red() > 150 && colour.green() < 90 && colour.blue() < 90 ? 1 : 0;
        }
    }
    return {dark, red};
}

// A picture of a refusal's box: the text, and the red sign of an error beside it.
bool showsTextAndAnErrorSign(const QImage& picture)
{
    const std::pair<int, int> pixels = darkAndRedPixelsOf(picture);
    return pixels.first > 500 && pixels.second > 100;
}

// Whether the process stopped itself (its state "T") within the run's limit.
bool waitUntilStopped(qint64 pid)
{
    for (int waited = 0; waited < run_limit_ms; waited += 10) {
        QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = status.readAll();
        // The state follows the command's name in parentheses, which may itself hold any character.
        if (line.mid(line.lastIndexOf(')') + 2, 1) == "T")
            return true;
        QThread::msleep(10);
    }
    return false;
}

bool commandLineHolds(qint64 pid, const QByteArray& text)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

QString logFolderOf(const TestSupport::SmokeRun& run)
{
    return run.getDataFolder() + QStringLiteral("/Vantorel/VANTOREL Editor/Logs");
}

QStringList logFilesOf(const TestSupport::SmokeRun& run)
{
    return QDir(logFolderOf(run)).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
}

// The program's log lines (every file of its log folder), without the time stamps.
QString logOf(const TestSupport::SmokeRun& run)
{
    QString text;
    for (const QString& name : logFilesOf(run)) {
        QFile file(QDir(logFolderOf(run)).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QString settingsFileOf(const TestSupport::SmokeRun& run)
{
    return run.getConfigFolder() + QStringLiteral("/Vantorel/VANTOREL Editor.ini");
}

// A log file whose last change lies the given number of days back.
void writeOldLog(const QString& folder, const QString& name, int days)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\n");
    file.flush();
    file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime);
}

const QStringList start_lines = {
    "INFO  [", "main: starting VANTOREL Editor v.2.2.0.115", "main: crash handler was installed with exit mode: 2",
    "main: deleting log files older then 2 day(s).", "main: deleting crash dump files older then 7 day(s)."};

TEST(ProgramRun, ExitCodesAndLogLinesOfStartUp)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        std::function<void(TestSupport::SmokeRun&)> prepare;
        int status;
        QStringList lines;
        QStringList absentLines;
        // Texts the program writes on its standard output or error.
        QStringList output = {};
        bool needsRoot = false;
    };
    const QStringList unknownFlavour = {"Cannot load the flavour: \"Unknown\" is not known. Known flavours: ",
                                        "ArchiveBrowser",
                                        "Configurator",
                                        "Editor",
                                        "SampleEditor",
                                        "SampleViewer",
                                        "Viewer"};
    const Case cases[] = {
        {"an unknown flavour, with a password given",
         {"-f", "Unknown", "-u", "someone", "-p", "pass-word-42"},
         {},
         1,
         start_lines + QStringList{"main: starting main loop.", "main: exiting with code 1 (0x1)."},
         {"DEBUG", "pass-word-42"},
         unknownFlavour},
        {"the configurator",
         {"-f", "Configurator"},
         {},
         0,
         start_lines + QStringList{"main: starting main loop.", "Configurator: creating flavour.",
                                   "main: exiting with code 0 (0x0)."},
         {}},
        {"no runtime folder, and the fixed instance folder of the temporary folder made first by another user",
         {"-f", "Unknown"},
         [](TestSupport::SmokeRun& run) {
             run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), QString());
             const QByteArray squatted =
                 QFile::encodeName(run.getTemporaryFolder() + QStringLiteral("/vek-instances-%1").arg(getuid()));
             ASSERT_EQ(mkdir(squatted.constData(), 0700), 0);
             ASSERT_TRUE(TestSupport::giveToAnotherUser(squatted.toStdString()));
         },
         1,
         start_lines + QStringList{"main: starting main loop.", "main: exiting with code 1 (0x1)."},
         {"main: exiting with code -2"},
         unknownFlavour,
         true},
        {"a relative runtime folder that names a private folder in the working folder, which is not used",
         {"-f", "Unknown"},
         [](TestSupport::SmokeRun& run) {
             ASSERT_EQ(mkdir(QFile::encodeName(run.getWorkFolder() + QStringLiteral("/run")).constData(), 0700), 0);
             run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("run"));
         },
         1,
         start_lines + QStringList{"SingleInstanceController: passed over a folder for the instance channel: the "
                                   "runtime folder 'run' is not an absolute path.",
                                   "main: starting main loop.", "main: exiting with code 1 (0x1)."},
         {"main: exiting with code -2"},
         unknownFlavour},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        if (c.prepare)
            c.prepare(run);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), c.arguments));
        const TestSupport::SmokeRunExit exit = run.waitForExit();
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.status, QProcess::NormalExit);
        EXPECT_EQ(exit.exitCode, c.status) << run.getOutput().toStdString();
        const QString output = run.getOutput();
        for (const QString& text : c.output)
            EXPECT_TRUE(output.contains(text)) << text.toStdString() << "\n" << output.toStdString();
        const QString log = logOf(run);
        for (const QString& line : c.lines)
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
        for (const QString& line : c.absentLines)
            EXPECT_FALSE(log.contains(line)) << line.toStdString();
        if (c.lines.isEmpty()) {
            EXPECT_EQ(logFilesOf(run), QStringList()) << log.toStdString();
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

const QString program_name = QStringLiteral("VANTOREL Editor");

// A text as the catalogue (a ".qm" name; empty: the built-in English, the sources of any catalogue) shows it: the
// message of the context whose source is the given text, or else the one whose source begins with it.
QString shownIn(const QString& catalogue, const QString& context, const QString& source)
{
    const QString file = catalogue.isEmpty() ? QStringLiteral("de-de.qm") : catalogue;
    QStringList begun;
    for (const TestSupport::CatalogueEntry& entry : TestSupport::readCatalogue(
             QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR "/") + QString(file).replace(".qm", ".ts"))) {
        const QString shown = catalogue.isEmpty() ? entry.source : entry.translation;
        if (entry.context == context && entry.source == source)
            return shown;
        if (entry.context == context && entry.source.startsWith(source))
            begun.append(shown);
    }
    EXPECT_EQ(begun.size(), 1) << "one text of " << context.toStdString() << " begins with " << source.toStdString();
    return begun.value(0);
}

// The title of a refused start's box.
QString refusalTitleIn(const QString& catalogue)
{
    return shownIn(catalogue, QStringLiteral("EditorApp"), QStringLiteral("%1 cannot start")).arg(program_name);
}

// What a start's refused folders are: entries in its own folders (another user's among them, or not), or another
// user's home or base folders.
enum class RefusedFolders
{
    OthersEntries,
    NoFolders,
    OthersHome,
};

// What a start whose own folders are refused says: the reasons, one a line, between the head and the advice.
QString folderRefusalIn(const QString& catalogue, const QStringList& reasons, RefusedFolders refused)
{
    const QString context = QStringLiteral("EditorApp");
    QStringList paragraphs{
        shownIn(catalogue, context, QStringLiteral("%1 cannot start: it cannot keep its files")).arg(program_name),
        reasons.join('\n')};
    if (refused == RefusedFolders::OthersEntries)
        paragraphs.append(shownIn(catalogue, context, QStringLiteral("%1 does not use a folder")).arg(program_name));
    if (refused == RefusedFolders::OthersHome)
        paragraphs.append(
            shownIn(catalogue, context, QStringLiteral("%1 was started by another user")).arg(program_name));
    else
        paragraphs.append(shownIn(catalogue, context, QStringLiteral("Remove or rename each entry")).arg(program_name));
    return paragraphs.join(QStringLiteral("\n\n"));
}

const QString refusal_title = QStringLiteral("VANTOREL Editor cannot start");

// Waits for the box of a start's refusal with this title and, given a picture's name, photographs it into the test
// output and checks that it shows a text and the sign of an error. Then closes it with its default button and waits
// for the program's end.
TestSupport::SmokeRunExit answerRefusal(TestSupport::SmokeRun& run, const QString& title, const QString& picture)
{
    const QString box = run.waitForWindow(QLatin1Char('^') + title + QLatin1Char('$'));
    if (box.isEmpty()) {
        ADD_FAILURE() << "no box \"" << title.toStdString() << "\"\n" << run.getOutput().toStdString();
        return TestSupport::SmokeRunExit();
    }
    if (!picture.isEmpty()) {
        QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL"));
        const QImage image =
            run.photographUntil(box, QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL/%1.png").arg(picture),
                                showsTextAndAnErrorSign, 30000);
        EXPECT_FALSE(image.isNull()) << picture.toStdString();
        if (!image.isNull()) {
            const std::pair<int, int> pixels = darkAndRedPixelsOf(image);
            EXPECT_GT(pixels.first, 500) << "the text";
            EXPECT_GT(pixels.second, 100) << "the sign of an error";
        }
    }
    EXPECT_TRUE(run.pressKeys(box, QStringLiteral("Return")));
    return run.waitForExit();
}

// Without any folder for the instance channel the program cannot start; it says why, on the terminal and in a
// message on the screen, before it ends, in the language the user chose: the catalogue's translation. It names each
// folder it tried and why it passed it over, the runtime folder open to others among them.
TEST(ProgramRun, AStartWithoutAnyFolderForTheInstanceChannelSaysWhyBeforeItEnds)
{
    struct Case
    {
        const char* name;
        QString catalogue; // empty: the built-in English
    };
    const Case cases[] = {{"English", QString()}, {"German", "de-de.qm"}, {"Japanese", "ja-jp.qm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        const QString open = run.getWorkFolder() + QStringLiteral("/open");
        const QString blocker = run.getWorkFolder() + QStringLiteral("/blocker");
        const QString title = refusalTitleIn(c.catalogue);
        const QString text =
            shownIn(c.catalogue, QStringLiteral("EditorApp"),
                    QStringLiteral("%1 cannot start: it found no folder of your own"))
                .arg(program_name, shownIn(c.catalogue, QStringLiteral("Core::SingleInstanceController"),
                                           QStringLiteral("Other users may reach the folder %1: its mode is %2."))
                                           .arg(open, QStringLiteral("0777")) +
                                       '\n' +
                                       shownIn(c.catalogue, QStringLiteral("Core::PathProvider"),
                                               QStringLiteral("%1 is not a folder."))
                                           .arg(blocker));
        if (!c.catalogue.isEmpty()) {
            EXPECT_NE(title, refusalTitleIn(QString()));
            EXPECT_FALSE(text.startsWith(program_name + QStringLiteral(" cannot start"))) << text.toStdString();
        }

        // A user's locale as a desktop sets it: under the C locale the window's X name, where the title is looked
        // for, cannot carry Japanese.
        run.setEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        if (!c.catalogue.isEmpty())
            QSettings(settingsFileOf(run), QSettings::IniFormat)
                .setValue(QStringLiteral("Core/Translation"), c.catalogue);
        QDir().mkpath(open);
        QFile::setPermissions(open, QFile::Permissions(0x7777));
        run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), open);
        // A file as the temporary folder, and in the path of the cache folder.
        QFile blockerFile(blocker);
        ASSERT_TRUE(blockerFile.open(QIODevice::WriteOnly));
        blockerFile.close();
        run.setEnvironment(QStringLiteral("TMPDIR"), blocker);
        run.setEnvironment(QStringLiteral("XDG_CACHE_HOME"), blocker + QStringLiteral("/cache"));

        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Editor"}));
        const TestSupport::SmokeRunExit exit =
            answerRefusal(run, title, QStringLiteral("NoInstanceChannel-%1").arg(c.name));
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.exitCode, 254);
        EXPECT_TRUE(run.getOutput().contains(text)) << text.toStdString() << "\n" << run.getOutput().toStdString();
        const QString log = logOf(run);
        for (const QString& line :
             start_lines + QStringList{"main: exiting with code -2 (0xfffffffe).",
                                       "SingleInstanceController: passed over a folder for the instance channel: '" +
                                           open + "' is open to others (mode 0777)."})
            EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("main: starting main loop.")));
    }
}

TEST(ProgramRun, ConfiguratorSwitchesUsageLoggingOnAndEnds)
{
    TestSupport::SmokeRun run(run_limit_ms);
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"--flavour", "Configurator"}));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    ASSERT_TRUE(exit.exited);
    EXPECT_EQ(exit.exitCode, 0) << run.getOutput().toStdString();
    const QSettings settings(settingsFileOf(run), QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("UsageTrace/IsLoggingEnabled")).toBool());
    EXPECT_EQ(run.getLeftovers(), QStringList());
}

TEST(ProgramRun, OldLogFilesGoAfterTheConfiguredLife)
{
    struct Case
    {
        const char* name;
        int configuredLife; // 0: none configured
        QStringList kept;
    };
    const Case cases[] = {
        {"default life of 2 days", 0, {"new.log"}},
        {"configured life of 5 days", 5, {"middle.log", "new.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        const QString logs = logFolderOf(run);
        writeOldLog(logs, QStringLiteral("old.log"), 9);
        writeOldLog(logs, QStringLiteral("middle.log"), 3);
        writeOldLog(logs, QStringLiteral("new.log"), 1);
        if (c.configuredLife > 0) {
            QSettings settings(settingsFileOf(run), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Logger/LogLifeDays"), c.configuredLife);
        }
        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Unknown"}));
        ASSERT_TRUE(run.waitForExit().exited);
        QStringList remaining = logFilesOf(run);
        ASSERT_EQ(remaining.size(), c.kept.size() + 1) << remaining.join(' ').toStdString();
        for (const QString& name : c.kept)
            EXPECT_TRUE(remaining.removeOne(name)) << name.toStdString();
        EXPECT_TRUE(remaining.first().endsWith(QStringLiteral(".log"))) << "the run's own log";
        const QString days = QString::number(c.configuredLife > 0 ? c.configuredLife : 2);
        EXPECT_TRUE(logOf(run).contains("main: deleting log files older then " + days + " day(s)."));
    }
}

// A folder of another user's, with a file in it, that a planted link leads to; what it holds must stay as it is. The
// file, read as the settings, would choose a language.
class OthersFolder
{
public:
    explicit OthersFolder(const QString& path) : m_path(path)
    {
        QDir().mkpath(path);
        QFile file(path + QStringLiteral("/VANTOREL Editor.ini"));
        if (file.open(QIODevice::WriteOnly))
            file.write("[Accounts]\nLastUser=planted\n[Core]\nTranslation=ja-jp.qm\n");
        file.close();
        QFile::setPermissions(file.fileName(), QFile::Permissions(0x6666));
        QFile::setPermissions(path, QFile::Permissions(0x7777));
        m_before = state();
    }

    const QString& path() const { return m_path; }
    bool unchanged() const { return state() == m_before; }
    QString describe() const { return state().join('\n'); }

private:
    // Every entry with its mode and the digest of its bytes.
    QStringList state() const
    {
        QStringList entries{QString::number(QFileInfo(m_path).permissions(), 16)};
        for (const QFileInfo& entry :
             QDir(m_path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            entries.append(entry.fileName() + ' ' + QString::number(entry.permissions(), 16) + ' ' +
                           QString::fromLatin1(TestSupport::SmokeRun::digestOf(entry.filePath()).toHex()));
        return entries;
    }

    QString m_path;
    QStringList m_before;
};

// Where a link can be planted at the program's folders: the data and configuration folders' organisation folders
// and the cache folder's application folder.
QString dataFolderOf(const TestSupport::SmokeRun& run)
{
    return run.getDataFolder() + QStringLiteral("/Vantorel");
}

QString configurationFolderOf(const TestSupport::SmokeRun& run)
{
    return run.getConfigFolder() + QStringLiteral("/Vantorel");
}

QString cacheFolderOf(const TestSupport::SmokeRun& run)
{
    return run.getCacheFolder() + QStringLiteral("/Vantorel/VANTOREL Editor");
}

using FolderOf = QString (*)(const TestSupport::SmokeRun&);

// Plants a link to the other user's folder at each of the places; the links, or empty when one failed.
QStringList plantLinks(const TestSupport::SmokeRun& run, const QList<FolderOf>& places, const OthersFolder& others)
{
    QStringList links;
    for (const FolderOf place : places) {
        const QString link = place(run);
        QDir().mkpath(QFileInfo(link).path());
        // The user's own link would be followed: another user's is the plant.
        if (!QFile::link(others.path(), link) || !TestSupport::giveToAnotherUser(QFile::encodeName(link).toStdString()))
            return QStringList();
        links.append(link);
    }
    return links;
}

// Another local user who may write to the user's data, configuration or cache folder (or to the program's own
// folders, left open by an old run under umask 000) can plant a link or a folder of theirs where the program keeps
// its files. The program writes nothing through it: it names every such folder in one box and ends, and the links'
// target keeps its bytes and modes.
TEST(ProgramRun, NothingIsWrittenThroughALinkPlantedWhereTheProgramKeepsItsFiles)
{
    struct Case
    {
        const char* name;
        QList<FolderOf> links;
        // The program's log is written in spite of the links (the data folder is not among them).
        bool logged;
        const char* picture;
    };
    const Case cases[] = {
        {"the data folder's organisation folder", {dataFolderOf}, false, "Data"},
        {"the configuration folder's organisation folder", {configurationFolderOf}, true, "Configuration"},
        {"the cache folder's application folder", {cacheFolderOf}, true, "Cache"},
        {"the configuration and cache folders", {configurationFolderOf, cacheFolderOf}, true, "ConfigurationAndCache"},
        {"all three", {dataFolderOf, configurationFolderOf, cacheFolderOf}, false, "All"},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, true))
            continue;
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        const OthersFolder others(run.getWorkFolder() + QStringLiteral("/others"));
        const QStringList links = plantLinks(run, c.links, others);
        ASSERT_EQ(links.size(), c.links.size());
        QStringList reasons;
        for (const QString& link : links)
            reasons.append(QStringLiteral("The folder %1 is a symbolic link of another user.").arg(link));

        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
        const TestSupport::SmokeRunExit exit =
            answerRefusal(run, refusal_title, QStringLiteral("FolderRefused-%1").arg(c.picture));
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.exitCode, 255);
        const QString text = folderRefusalIn(QString(), reasons, RefusedFolders::OthersEntries);
        EXPECT_TRUE(run.getOutput().contains(text)) << text.toStdString() << "\n" << run.getOutput().toStdString();
        EXPECT_TRUE(others.unchanged()) << others.describe().toStdString();
        for (const QString& link : links)
            EXPECT_EQ(QFileInfo(link).symLinkTarget(), others.path());
        if (c.logged) {
            for (const QString& link : links)
                EXPECT_TRUE(logOf(run).contains(QStringLiteral("main: cannot keep the program's data in %1: '%1' is a "
                                                               "symbolic link of another user.")
                                                    .arg(link)))
                    << logOf(run).toStdString();
            EXPECT_TRUE(logOf(run).contains(QStringLiteral("main: exiting with code -1 (0xffffffff).")));
        } else {
            EXPECT_EQ(logFilesOf(run), QStringList());
        }
    }

    // A file in the organisation folder's place: no folder at all, and no other user's entry to speak of.
    TestSupport::SmokeRun run(run_limit_ms);
    QFile blocker(run.getDataFolder() + QStringLiteral("/Vantorel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
    const TestSupport::SmokeRunExit exit = answerRefusal(run, refusal_title, QString());
    EXPECT_EQ(exit.exitCode, 255);
    const QString text = folderRefusalIn(QString(), {QStringLiteral("%1 is not a folder.").arg(blocker.fileName())},
                                         RefusedFolders::NoFolders);
    EXPECT_TRUE(run.getOutput().contains(text)) << text.toStdString() << "\n" << run.getOutput().toStdString();
    EXPECT_EQ(logFilesOf(run), QStringList());
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A user whose configuration, data and cache folders of the program are links of their own to folders of their own
// (as dotfile managers make them) starts as anyone else: the program's files land behind the links, the user's
// alone, and the links stay links.
TEST(ProgramRun, TheUsersOwnLinksToFoldersOfTheirOwnAreFollowed)
{
    const TestSupport::ScopedUmask umask(022);
    TestSupport::SmokeRun run(run_limit_ms);
    const QString dotfiles = run.getWorkFolder() + QStringLiteral("/dotfiles");
    for (const QString& folder : {run.getConfigFolder(), run.getDataFolder(), run.getCacheFolder()}) {
        const QString real = dotfiles + '/' + QFileInfo(folder).fileName();
        ASSERT_TRUE(QDir().mkpath(real));
        QFile::setPermissions(real, QFile::Permissions(0x7755));
        ASSERT_TRUE(QFile::link(real, folder + QStringLiteral("/Vantorel")));
    }
    ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
    EXPECT_EQ(exit.exitCode, 0) << run.getOutput().toStdString();

    for (const QString& folder : {run.getConfigFolder(), run.getDataFolder(), run.getCacheFolder()})
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Vantorel")).isSymLink()) << folder.toStdString();
    const QString behind = dotfiles + '/' + QFileInfo(run.getConfigFolder()).fileName();
    const QSettings settings(behind + QStringLiteral("/VANTOREL Editor.ini"), QSettings::IniFormat);
    EXPECT_TRUE(settings.value(QStringLiteral("UsageTrace/IsLoggingEnabled")).toBool());
    EXPECT_FALSE(logOf(run).isEmpty()) << "the log, behind the data folder's link";
    EXPECT_TRUE(logOf(run).contains(QStringLiteral("main: exiting with code 0 (0x0).")));
    EXPECT_TRUE(QFileInfo(dotfiles + '/' + QFileInfo(run.getCacheFolder()).fileName() + "/VANTOREL Editor").isDir());
    for (const QString& folder : {run.getConfigFolder(), run.getDataFolder(), run.getCacheFolder()}) {
        const std::string real = QFile::encodeName(dotfiles + '/' + QFileInfo(folder).fileName()).toStdString();
        EXPECT_EQ(TestSupport::modeOf(real), 0700) << real;
        EXPECT_EQ(TestSupport::openToOthers(real), std::vector<std::string>());
    }
    EXPECT_EQ(TestSupport::modeOf(QFile::encodeName(behind + QStringLiteral("/VANTOREL Editor.ini")).toStdString()),
              0600);

    // The same links of another user's still refuse the start, all three named in one box, and nothing lands behind
    // them.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    TestSupport::SmokeRun refused(run_limit_ms);
    const OthersFolder others(refused.getWorkFolder() + QStringLiteral("/others"));
    const auto ownFolderOf = [](const QString& folder) { return folder + QStringLiteral("/Vantorel"); };
    QStringList links;
    for (const QString& folder : {refused.getDataFolder(), refused.getConfigFolder(), refused.getCacheFolder()}) {
        links.append(ownFolderOf(folder));
        ASSERT_TRUE(QFile::link(others.path(), links.last()));
        ASSERT_TRUE(TestSupport::giveToAnotherUser(QFile::encodeName(links.last()).toStdString()));
    }
    ASSERT_TRUE(refused.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
    const TestSupport::SmokeRunExit refusedExit =
        answerRefusal(refused, refusal_title, QStringLiteral("FolderRefused-OthersLinks"));
    ASSERT_TRUE(refusedExit.exited) << refused.getOutput().toStdString();
    EXPECT_EQ(refusedExit.exitCode, 255);
    for (const QString& link : links)
        EXPECT_TRUE(
            refused.getOutput().contains(QStringLiteral("The folder %1 is a symbolic link of another user.").arg(link)))
            << refused.getOutput().toStdString();
    EXPECT_TRUE(others.unchanged()) << others.describe().toStdString();
}

// The refusal of a start whose own folders are refused is in the user's language: the chosen one, whether the box
// shows before the log starts (the data folder refused) or after the instance check (the cache folder refused); the
// system's when the settings that hold the choice are refused themselves, and never the one that the file behind
// their link names.
TEST(ProgramRun, AStartsFolderRefusalIsInTheUsersLanguage)
{
    struct Case
    {
        const char* name;
        // Chosen in the settings; empty: none.
        QString chosen;
        QString locale;
        FolderOf link;
        // The catalogue the box is expected in.
        QString shown;
        const char* picture;
    };
    const Case cases[] = {
        {"German chosen, the data folder refused", "de-de.qm", "C.UTF-8", dataFolderOf, "de-de.qm", "German-Data"},
        {"Japanese chosen, the cache folder refused", "ja-jp.qm", "C.UTF-8", cacheFolderOf, "ja-jp.qm",
         "Japanese-Cache"},
        {"a German system, the configuration folder refused", QString(), "de_DE.UTF-8", configurationFolderOf,
         "de-de.qm", "GermanSystem-Configuration"},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, true))
            continue;
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        // Under the C locale the window's X name, where the title is looked for, cannot carry Japanese.
        run.setEnvironment(QStringLiteral("LC_ALL"), c.locale);
        if (!c.chosen.isEmpty())
            QSettings(settingsFileOf(run), QSettings::IniFormat).setValue(QStringLiteral("Core/Translation"), c.chosen);
        const OthersFolder others(run.getWorkFolder() + QStringLiteral("/others"));
        const QStringList links = plantLinks(run, {c.link}, others);
        ASSERT_EQ(links.size(), 1);
        const QString title = refusalTitleIn(c.shown);
        const QString text =
            folderRefusalIn(c.shown,
                            {shownIn(c.shown, QStringLiteral("Core::PathProvider"),
                                     QStringLiteral("The folder %1 is a symbolic link of another user."))
                                 .arg(links.first())},
                            RefusedFolders::OthersEntries);
        EXPECT_NE(title, refusalTitleIn(QString()));

        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
        const TestSupport::SmokeRunExit exit =
            answerRefusal(run, title, QStringLiteral("FolderRefused-%1").arg(c.picture));
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.exitCode, 255);
        EXPECT_TRUE(run.getOutput().contains(text)) << text.toStdString() << "\n" << run.getOutput().toStdString();
        EXPECT_TRUE(others.unchanged()) << others.describe().toStdString();
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// Writes a file of the test's, with the folders above it.
void writeFileAt(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Gives the folder and everything in it to another user, as if that user's runs had made it; false when one entry
// could not be given.
bool giveTreeToAnotherUser(const QString& folder)
{
    for (const auto& [path, state] : TestSupport::statesOf(QFile::encodeName(folder).toStdString())) {
        if (!TestSupport::giveToAnotherUser(path))
            return false;
    }
    return true;
}

// Makes the run's home a fresh folder of the test's, with the base folders at their defaults in it as in a session
// that names none; its path.
QString giveTheRunAHome(TestSupport::SmokeRun& run)
{
    const QString home = run.getWorkFolder() + QStringLiteral("/home");
    QDir().mkpath(home);
    run.setEnvironment(QStringLiteral("HOME"), home);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        run.setEnvironment(QString::fromLatin1(variable), QString());
    // The display's authority stays where this session keeps it.
    run.setEnvironment(QStringLiteral("XAUTHORITY"),
                       qEnvironmentVariable("XAUTHORITY", QDir::homePath() + QStringLiteral("/.Xauthority")));
    return home;
}

std::map<std::string, TestSupport::EntryState> statesOfFolder(const QString& folder)
{
    return TestSupport::statesOf(QFile::encodeName(folder).toStdString());
}

// Root started with a user's home (sudo -E, su without "-") makes nothing there: neither its own folders in a fresh
// home nor, by the advice to rename the user's folders, its own in their place; either left the user's next start
// refused. The start names the folder and its owner and says to start the program as that user, in the system's
// language (the settings there are not read), and the folder keeps every entry as it was. A data folder of another
// user's beside a home of the run's own is refused so too.
TEST(ProgramRun, ARootStartWithAnotherUsersHomeMakesNothingThereAndSaysToStartAsThatUser)
{
    struct Case
    {
        const char* name;
        // Given to another user: the run's home, or else its data folder.
        bool home;
        bool programsFolders;
        QString locale;
        // The catalogue the box is expected in.
        QString shown;
        const char* picture;
    };
    const Case cases[] = {
        {"a fresh home of another user", true, false, "C.UTF-8", QString(), "Fresh"},
        {"another user's home with the program's folders, on a German system", true, true, "de_DE.UTF-8", "de-de.qm",
         "German"},
        {"another user's data folder with the program's folders", false, true, "C.UTF-8", QString(), "Data"},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, true))
            continue;
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        run.setEnvironment(QStringLiteral("LC_ALL"), c.locale);
        const QString given = c.home ? giveTheRunAHome(run) : run.getDataFolder();
        if (c.programsFolders) {
            const QString data = c.home ? given + QStringLiteral("/.local/share") : given;
            writeFileAt(data + QStringLiteral("/Vantorel/VANTOREL Editor/Logs/20240101-120000-42.log"), "old\n");
            writeFileAt(data + QStringLiteral("/Vantorel/VANTOREL Editor/CrashDumps/crash-1-42.dmp"), "signal 11\n");
            if (c.home) {
                writeFileAt(given + QStringLiteral("/.config/Vantorel/VANTOREL Editor.ini"),
                            "[Core]\nTranslation=ja-jp.qm\n");
                writeFileAt(given + QStringLiteral("/.cache/Vantorel/VANTOREL Editor/Orders/42/order.xml"), "<order/>");
            }
        }
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(giveTreeToAnotherUser(given));
        const std::map<std::string, TestSupport::EntryState> before = statesOfFolder(given);
        const QString title = refusalTitleIn(c.shown);
        const QString text = folderRefusalIn(c.shown,
                                             {shownIn(c.shown, QStringLiteral("Core::PathProvider"),
                                                      QStringLiteral("The folder %1 belongs to the user %2."))
                                                  .arg(given, QString::fromStdString(TestSupport::anotherUserName()))},
                                             RefusedFolders::OthersHome);

        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
        const TestSupport::SmokeRunExit exit =
            answerRefusal(run, title, QStringLiteral("OthersHome-%1").arg(c.picture));
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.exitCode, 255);
        EXPECT_TRUE(run.getOutput().contains(text)) << text.toStdString() << "\n" << run.getOutput().toStdString();
        EXPECT_EQ(statesOfFolder(given), before);
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// A crash before the log starts leaves its dump in the program's own dump folder, where the clean-up of old dumps
// reaches it, not in the data folder itself: a start without a display, where making the application aborts, and a
// crash while the box of a refused start shows. A crash with another user's home leaves nothing there.
TEST(ProgramRun, ACrashBeforeTheLogStartsLeavesItsDumpInTheProgramsOwnDumpFolder)
{
    struct Case
    {
        const char* name;
        // Sets the run up; the folder whose every entry must stay as it was, or empty.
        std::function<QString(TestSupport::SmokeRun&)> prepare;
        // A box shows, and the test sends the signal while it does; else the program ends by itself.
        bool boxShows;
        // The dump's first line; empty: no dump.
        QByteArray dumped;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"no display",
         [](TestSupport::SmokeRun& run) {
             run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
             run.setEnvironment(QStringLiteral("DISPLAY"), QString());
             return QString();
         },
         false, "signal 6\n"},
        {"a crash while the box of a refused log folder shows",
         [](TestSupport::SmokeRun& run) {
             writeFileAt(logFolderOf(run), "a file in the log folder's place");
             return QString();
         },
         true, "signal 11\n"},
        {"a crash while the box of another user's home shows",
         [](TestSupport::SmokeRun& run) {
             const QString home = giveTheRunAHome(run);
             return giveTreeToAnotherUser(home) ? home : QString();
         },
         true, QByteArray(), true},
    };
    TestSupport::RootOnlyCases rootOnly;
    for (const Case& c : cases) {
        if (!rootOnly.mayRun(c.name, c.needsRoot))
            continue;
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        const QString kept = c.prepare(run);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kept.isEmpty(), !c.needsRoot);
        const std::map<std::string, TestSupport::EntryState> before = statesOfFolder(kept);

        ASSERT_TRUE(run.start(QStringLiteral(EDITORAPP_PROGRAM), {"-f", "Configurator"}));
        if (c.boxShows) {
            ASSERT_FALSE(run.waitForWindow(QLatin1Char('^') + refusal_title + QLatin1Char('$')).isEmpty())
                << run.getOutput().toStdString();
            ASSERT_EQ(0, ::kill(static_cast<pid_t>(run.processId()), SIGSEGV));
        }
        const TestSupport::SmokeRunExit exit = run.waitForExit();
        ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
        EXPECT_EQ(exit.status, QProcess::CrashExit) << run.getOutput().toStdString();

        const QString dumps = run.getDataFolder() + QStringLiteral("/Vantorel/VANTOREL Editor/CrashDumps");
        const QStringList dumped = QDir(dumps).entryList({QStringLiteral("*.dmp")}, QDir::Files);
        EXPECT_EQ(dumped.size(), c.dumped.isEmpty() ? 0 : 1) << run.getOutput().toStdString();
        for (const QString& name : dumped) {
            QFile dump(dumps + '/' + name);
            EXPECT_TRUE(dump.open(QIODevice::ReadOnly) && dump.readAll().startsWith(c.dumped)) << name.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(run.getDataFolder() + QStringLiteral("/CrashDumps")));
        if (!kept.isEmpty()) {
            EXPECT_EQ(statesOfFolder(kept), before);
        }
    }
    if (!rootOnly.passedOver().empty())
        GTEST_SKIP() << rootOnly.passedOver();
}

// The log file's name (time and process id) can be foreseen: a link planted at it does not take the run's log, which
// goes to a file of its own beside it. And the organisation's folders that an old run left open to everybody are
// narrowed, not only the folders below them.
TEST(ProgramRun, ALinkAtTheComingLogNameIsPassedByAndOpenOrganisationFoldersAreNarrowed)
{
    TestSupport::SmokeRun run(run_limit_ms);
    const OthersFolder others(run.getWorkFolder() + QStringLiteral("/others"));
    const QString target = others.path() + QStringLiteral("/VANTOREL Editor.ini");
    for (const QString& folder : {run.getDataFolder(), run.getCacheFolder(), run.getConfigFolder()}) {
        QDir().mkpath(folder + QStringLiteral("/Vantorel"));
        QFile::setPermissions(folder + QStringLiteral("/Vantorel"), QFile::Permissions(0x7777));
    }
    QDir().mkpath(logFolderOf(run));

    // A shell that stops itself before it becomes the program: the process id is known before main runs.
    const QString program = QFileInfo(QStringLiteral(EDITORAPP_PROGRAM)).absoluteFilePath();
    ASSERT_TRUE(run.start(QStringLiteral("/bin/sh"),
                          {"-c", "kill -STOP $$; exec \"$0\" \"$@\"", program, "-f", "Configurator"}));
    const qint64 pid = run.processId();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitUntilStopped(pid)) << run.getOutput().toStdString();
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 20; ++second)
        ASSERT_TRUE(QFile::link(target, QDir(logFolderOf(run))
                                            .filePath(now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                                      '-' + QString::number(pid) + QStringLiteral(".log"))));
    ASSERT_EQ(0, ::kill(static_cast<pid_t>(pid), SIGCONT));
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    ASSERT_TRUE(exit.exited) << run.getOutput().toStdString();
    EXPECT_EQ(exit.exitCode, 0) << run.getOutput().toStdString();

    EXPECT_TRUE(others.unchanged()) << others.describe().toStdString();
    const QStringList own = QDir(logFolderOf(run)).entryList({QStringLiteral("*-2.log")}, QDir::Files);
    ASSERT_EQ(own.size(), 1) << logFilesOf(run).join(' ').toStdString();
    QFile log(QDir(logFolderOf(run)).filePath(own.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("main: exiting with code 0 (0x0)."));
    for (const QString& folder : {run.getDataFolder(), run.getCacheFolder(), run.getConfigFolder()})
        EXPECT_EQ(QFileInfo(folder + QStringLiteral("/Vantorel")).permissions() & 0x0077, 0) << folder.toStdString();
}

// Whether the process has the display's platform plug-in loaded: the application object exists, so main is past its
// first step.
bool platformPluginLoaded(const QString& maps)
{
    QFile file(maps);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("/platforms/libq");
}

// The password given on the command line is readable by every local user only until main's first step: a poller that
// reads the program's command line from before it was started never sees it once the application object exists, in
// a start that runs, in one that shows why it cannot start (the box stays open as long as the user leaves it) and in
// one whose log folder is refused (its box shows before anything else is done).
TEST(ProgramRun, ThePasswordIsGoneFromTheCommandLineAtMainsFirstStep)
{
    const QByteArray password = "pass-word-of-ann-42";
    struct Case
    {
        const char* name;
        std::function<void(TestSupport::SmokeRun&)> prepare;
        QString window;
    };
    const Case cases[] = {
        {"a start that runs", {}, QStringLiteral("^VANTOREL Editor$")},
        {"a start without an instance channel",
         [](TestSupport::SmokeRun& run) {
             const QString open = run.getWorkFolder() + QStringLiteral("/open");
             QDir().mkpath(open);
             QFile::setPermissions(open, QFile::Permissions(0x7777));
             run.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), open);
             QFile blocker(run.getWorkFolder() + QStringLiteral("/blocker"));
             blocker.open(QIODevice::WriteOnly);
             run.setEnvironment(QStringLiteral("TMPDIR"), blocker.fileName());
             run.setEnvironment(QStringLiteral("XDG_CACHE_HOME"), blocker.fileName() + QStringLiteral("/cache"));
         },
         QStringLiteral("^VANTOREL Editor cannot start$")},
        {"a start whose log folder is refused",
         [](TestSupport::SmokeRun& run) {
             QFile blocker(run.getDataFolder() + QStringLiteral("/Vantorel"));
             blocker.open(QIODevice::WriteOnly);
         },
         QStringLiteral("^VANTOREL Editor cannot start$")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::SmokeRun run(run_limit_ms);
        if (c.prepare)
            c.prepare(run);
        // A shell that stops itself before it becomes the program, with the password in its own command line: the
        // poller reads from before the program starts, and shows that it sees the password where it stands.
        const QString program = QFileInfo(QStringLiteral(EDITORAPP_PROGRAM)).absoluteFilePath();
        ASSERT_TRUE(run.start(QStringLiteral("/bin/sh"), {"-c", "kill -STOP $$; exec \"$0\" \"$@\"", program, "-f",
                                                          "Editor", "-u", "ann", "-p", password}));
        const qint64 pid = run.processId();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(waitUntilStopped(pid)) << run.getOutput().toStdString();
        std::atomic<bool> stop{false};
        std::atomic<int> seenBeforeTheStart{0};
        std::atomic<int> samplesOnceStarted{0};
        std::atomic<int> seenOnceStarted{0};
        std::thread poller([&] {
            const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(pid);
            const QString maps = QStringLiteral("/proc/%1/maps").arg(pid);
            while (!stop) {
                // The plug-in is looked for first: a password read after it was found is one seen after main's
                // first step.
                const bool started = platformPluginLoaded(maps);
                QFile file(cmdline);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const bool seen = file.readAll().contains(password);
                if (!started && seen)
                    ++seenBeforeTheStart;
                if (started) {
                    ++samplesOnceStarted;
                    seenOnceStarted += seen ? 1 : 0;
                }
            }
        });
        for (int waited = 0; waited < run_limit_ms && seenBeforeTheStart.load() == 0; waited += 10)
            QThread::msleep(10);
        ASSERT_EQ(0, ::kill(static_cast<pid_t>(pid), SIGCONT));
        const QString window = run.waitForWindow(c.window);
        // The window stays open for a few hundred more reads of the poller.
        const int shown = samplesOnceStarted.load();
        for (int waited = 0; waited < 10000 && samplesOnceStarted.load() < shown + 300; waited += 10)
            QThread::msleep(10);
        stop = true;
        poller.join();
        ASSERT_FALSE(window.isEmpty()) << run.getOutput().toStdString();
        EXPECT_GT(seenBeforeTheStart.load(), 0) << "the poller sees the password where it stands";
        EXPECT_GT(samplesOnceStarted.load(), 300);
        EXPECT_EQ(seenOnceStarted.load(), 0);
        EXPECT_FALSE(commandLineHolds(pid, password));
    }
}

} // namespace

// What the build leaves in the program's folder, checked with the system's tools as a packager would.
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Runs a tool and returns its standard output; fails the test when it does not end with status 0.
QString runTool(const QString& tool, const QStringList& arguments)
{
    // A tool that cannot start, or that runs past 30 seconds, fails the wait. The checks are
    // expectations, not assertions, so the function still returns whatever output it has and the
    // caller goes on.
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Picks the bracketed value out of each readelf line that carries the tag: with NEEDED, a line
// ending in "(NEEDED) Shared library: [libCore.so]" gives "libCore.so". A tag that does not occur
// gives an empty list. The tag goes into the pattern unescaped, so it must hold no regex
// characters.
QStringList dynamicEntries(const QString& file, const QString& tag)
{
    QStringList values;
    const QRegularExpression line(QStringLiteral("\\(%1\\)\\s+.*\\[(.*)\\]").arg(tag));
    for (const QString& text : runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), file}).split('\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            values.append(match.captured(1));
    }
    return values;
}

// The keys of a desktop entry's main group (the format is not quite an INI file: ';' ends list values).
QMap<QString, QString> desktopEntryKeys(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    bool mainGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Every group header switches the flag, so keys of later groups, such as desktop actions,
        // cannot overwrite those of the main one.
        if (line.startsWith('['))
            mainGroup = line == QStringLiteral("[Desktop Entry]");
        else if (mainGroup && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

TEST(BuiltFiles, ProgramNeedsQtTheCoreAndTheLoggerOnlyAndFindsLibrariesBesideItOrInFrameworks)
{
    const QString program = QStringLiteral(EDITORAPP_PROGRAM);
    // Comparing whole lists also fails when the entry is missing. The dynamic linker replaces
    // $ORIGIN with the program's own folder at load time.
    EXPECT_EQ(dynamicEntries(program, "RUNPATH"), QStringList{"$ORIGIN:$ORIGIN/../Frameworks"});

    const QStringList needed = dynamicEntries(program, "NEEDED");
    // Anchored at both ends, so a new direct dependency fails here until it is listed. The
    // sanitizer runtimes are there for instrumented builds.
    const QRegularExpression allowed(QStringLiteral(
        "^(libQt5(Core|Gui|Widgets|Network|Concurrent)\\.so\\.5|libCore\\.so|libLogger\\.so|liblog4cplus.*\\.so.*|"
        "libstdc\\+\\+\\.so\\.6|libm\\.so\\.6|libgcc_s\\.so\\.1|libc\\.so\\.6|libasan\\.so.*|libubsan\\.so.*|"
        "libtsan\\.so.*)$"));
    for (const QString& library : needed)
        EXPECT_TRUE(allowed.match(library).hasMatch()) << library.toStdString();
    // The pattern above only limits what may appear; these four must appear.
    for (const char* library : {"libQt5Core.so.5", "libQt5Widgets.so.5", "libCore.so", "libLogger.so"})
        EXPECT_TRUE(needed.contains(QString::fromLatin1(library))) << library;
    EXPECT_FALSE(needed.join(' ').contains(QStringLiteral("GL"))) << needed.join(' ').toStdString();
}

TEST(BuiltFiles, EveryFlavourPluginLiesBesideTheProgramAndExportsItsPlainCreateFlavour)
{
    EXPECT_EQ(QFileInfo(QStringLiteral(EDITORAPP_PLUGIN_DIRECTORY)).canonicalFilePath(),
              QFileInfo(QStringLiteral(EDITORAPP_PROGRAM)).canonicalPath());
    for (const char* name : {"SampleEditor", "SampleViewer", "ArchiveBrowser", "Configurator", "Editor", "Viewer"}) {
        const QString plugin = QStringLiteral(EDITORAPP_PLUGIN_DIRECTORY "/lib%1.so").arg(QString::fromLatin1(name));
        // Only the dynamic symbol table counts, since that is where a lookup by name at run time
        // searches.
        const QString symbols =
            runTool(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), plugin});
        // T marks a global function in the code section. The line must end right after the name,
        // so a C++ mangled "_Z13createFlavourv" does not match: the function needs C linkage.
        EXPECT_TRUE(symbols.contains(QRegularExpression(QStringLiteral("\\sT createFlavour\\n")))) << name;
    }
}

TEST(BuiltFiles, DesktopEntriesValidateAndHandTheLinksToTheProgram)
{
    // The output is not needed; runTool itself fails the test when the validator rejects an entry.
    for (const char* entry : {EDITORAPP_MENU_ENTRY, EDITORAPP_LINK_ENTRY})
        runTool(QStringLiteral("desktop-file-validate"), {QString::fromLatin1(entry)});

    const QMap<QString, QString> menu = desktopEntryKeys(QStringLiteral(EDITORAPP_MENU_ENTRY));
    EXPECT_EQ(menu.value("Exec"), "EditorApp");
    EXPECT_FALSE(menu.contains("NoDisplay"));

    const QMap<QString, QString> link = desktopEntryKeys(QStringLiteral(EDITORAPP_LINK_ENTRY));
    // The desktop puts the clicked link in place of %u. NoDisplay keeps this entry out of the
    // menus while it still handles the scheme.
    EXPECT_EQ(link.value("Exec"), "EditorApp --link %u");
    EXPECT_EQ(link.value("NoDisplay"), "true");
    EXPECT_EQ(link.value("MimeType"), "x-scheme-handler/myvantorel;");
}

} // namespace

// The program after a start in each language of the language menu, next to a start in English: every text of the
// start page, of the main window over a planning, of the progress page while it opens, of the about box, of the
// restart question and of every declared message dialog that the language's catalogue translates shows
// translated, and no English wording is left beside them, nor in Qt's own file dialog of an archived planning. The
// probe writes the pictures of each run beside its texts (test-output/EditorAppGL/Language-*).
#include "testsupport/Catalogue.h"
#include "testsupport/ShownText.h"
#include "testsupport/SmokeRun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

const int language_run_limit_ms = 180000;

// A run's texts by widget or action and property.
using TextMap = std::map<QString, QString>;

struct LanguageRun
{
    bool completed = false;
    QString output;
    TextMap window;
    TextMap dialogs;
    // The keys of the window's texts that show on the screen.
    QSet<QString> visible;
    // The texts that the progress page showed while the planning opened.
    QStringList progress;
};

void collect(const QJsonArray& texts, const QString& prefix, TextMap& into, QSet<QString>* visible)
{
    for (const QJsonValue& value : texts) {
        const QJsonObject entry = value.toObject();
        const QString key = prefix + entry.value(QStringLiteral("key")).toString() + QLatin1Char('|') +
                            entry.value(QStringLiteral("property")).toString();
        into[key] = entry.value(QStringLiteral("text")).toString();
        if (visible && entry.value(QStringLiteral("visible")).toBool())
            visible->insert(key);
    }
}

QJsonDocument readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

// Starts the probe in the language, on a copy of the small sample or on the start page, with folders of its own.
LanguageRun runIn(const QString& catalogue, const QString& name, bool withPlanning)
{
    LanguageRun result;
    // Absolute: the probe runs in a folder of its own.
    const QString output = QDir(QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL/Language-") + name +
                                (withPlanning ? QString() : QStringLiteral("-StartPage")))
                               .absolutePath();
    QDir(output).removeRecursively();
    TestSupport::SmokeRun run(language_run_limit_ms);
    const QString copy = withPlanning ? run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL)) : QString();
    if (!run.start(QStringLiteral(EDITORAPP_LANGUAGE_PROBE), {catalogue, copy, output})) {
        ADD_FAILURE() << "the probe did not start";
        return result;
    }
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    result.output = run.getOutput();
    result.completed = exit.exited && exit.exitCode == 0;
    collect(readJson(output + QStringLiteral("/MainWindow.json")).array(), QString(), result.window, &result.visible);
    const QJsonObject dialogs = readJson(output + QStringLiteral("/Dialogs.json")).object();
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
        collect(it.value().toArray(), it.key() + QLatin1Char('/'), result.dialogs, nullptr);
    for (const QJsonValue& text : readJson(output + QStringLiteral("/Progress.json")).array())
        result.progress << text.toString();
    return result;
}

// The translations of a catalogue by source text, in any context.
QHash<QString, QSet<QString>> translationsOf(const QString& path)
{
    QHash<QString, QSet<QString>> translations;
    for (const TestSupport::CatalogueEntry& entry : TestSupport::readCatalogue(path)) {
        if (!entry.translation.isEmpty())
            translations[entry.source].insert(entry.translation);
    }
    return translations;
}

// What a text shows in the language when the catalogue translates it: the translations of the text itself, or of a
// source with placeholders that the text fills ("Version %1" for "Version 2.2.0.115"), filled alike. Empty when
// the catalogue has no such source.
QSet<QString> expectedTranslations(const QString& text, const QHash<QString, QSet<QString>>& catalogue)
{
    if (catalogue.contains(text))
        return catalogue.value(text);
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    QSet<QString> expected;
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        const QString& source = it.key();
        if (!source.contains(placeholder) || source == QStringLiteral("%1"))
            continue;
        // The source as a pattern whose groups take the placeholders' values, in the order they appear.
        QString pattern = QRegularExpression::escape(source);
        QList<int> numbers;
        QRegularExpressionMatchIterator found = placeholder.globalMatch(source);
        while (found.hasNext())
            numbers << found.next().captured(1).toInt();
        pattern.replace(QRegularExpression(QStringLiteral("\\\\%\\d")), QStringLiteral("(.*?)"));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(text);
        if (!match.hasMatch())
            continue;
        for (QString translation : it.value()) {
            for (int i = 0; i < numbers.size(); ++i)
                translation.replace(QStringLiteral("%") + QString::number(numbers.at(i)), match.captured(i + 1));
            expected.insert(translation);
        }
    }
    return expected;
}

// Whether a text that reads the same in both languages is English wording rather than a name, a number or a datum:
// after the product's names, the label's numbers and the planning's file name it still holds a word.
bool isEnglishWording(QString text)
{
    static const QStringList names = {QStringLiteral("VANTOREL Editor"),   QStringLiteral("myVANTOREL"),
                                      QStringLiteral("VANTOREL Guide"),    QStringLiteral("VANTOREL"),
                                      QStringLiteral("Vantorel Software"), QStringLiteral("Example Street"),
                                      QStringLiteral("Example City"),      QStringLiteral("GTIN"),
                                      QStringLiteral("LBL-0001 Rev. A"),   QStringLiteral("SamplePlanningSmall")};
    for (const QString& name : names)
        text.remove(name);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")));
}

// Adds the keys whose text the catalogue translates but the run shows otherwise, and the English wordings left as
// they were; counts the texts it found in the catalogue.
void compareRuns(const TextMap& english, const TextMap& translated, const QHash<QString, QSet<QString>>& catalogue,
                 const QSet<QString>& names, int& checked, QStringList& faults)
{
    for (const auto& [key, text] : english) {
        const auto found = translated.find(key);
        if (found == translated.end()) {
            faults << QStringLiteral("missing in the run: %1 (\"%2\")").arg(key, text);
            continue;
        }
        QString shown = found->second;
        QSet<QString> expected = expectedTranslations(text, catalogue);
        // A translation that takes a text from outside through HTML (the Undo button's tooltip): compared as it shows.
        if (expected.isEmpty() && Qt::mightBeRichText(text)) {
            expected = expectedTranslations(TestSupport::shownText(text), catalogue);
            if (!expected.isEmpty())
                shown = TestSupport::shownText(shown);
        }
        if (!expected.isEmpty()) {
            ++checked;
            if (!expected.contains(shown))
                faults << QStringLiteral("not translated: %1: \"%2\" shows \"%3\"").arg(key, text, shown);
        } else if (shown == text && !names.contains(text) && isEnglishWording(text)) {
            faults << QStringLiteral("English left: %1: \"%2\"").arg(key, text);
        }
    }
}

struct Language
{
    const char* catalogue;
    const char* name;
};

const Language languages[] = {
    {"fr-fr.qm", "French"},   {"de-de.qm", "German"},  {"it-it.qm", "Italian"},
    {"ja-jp.qm", "Japanese"}, {"es-es.qm", "Spanish"},
};

QHash<QString, QSet<QString>> catalogueOf(const Language& language)
{
    return translationsOf(
        QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR "/") +
        QString::fromLatin1(language.catalogue).replace(QStringLiteral(".qm"), QStringLiteral(".ts")));
}

// Names that no catalogue translates: the planning's own (its objects and their library data in the side panel's
// rows) and the languages' names in the language menu.
QSet<QString> namesOf(const LanguageRun& english)
{
    QSet<QString> names;
    for (const auto& [key, text] : english.window) {
        if (key.contains(QStringLiteral("scroll_area_contents/")) || key.contains(QStringLiteral("TranslationsMenu")))
            names.insert(text);
    }
    return names;
}

// The run's window against the English one; each of the parts (ends of keys) must be among the translated texts
// and on the screen.
void expectWindowTranslated(const LanguageRun& english, const LanguageRun& run,
                            const QHash<QString, QSet<QString>>& catalogue, const QStringList& parts)
{
    int checked = 0;
    QStringList faults;
    compareRuns(english.window, run.window, catalogue, namesOf(english), checked, faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    for (const QString& part : parts) {
        int found = 0;
        for (const auto& [key, text] : english.window) {
            if (key.endsWith(part) && english.visible.contains(key)) {
                ++found;
                EXPECT_FALSE(expectedTranslations(text, catalogue).isEmpty())
                    << part.toStdString() << ": \"" << text.toStdString() << '"';
            }
        }
        EXPECT_GT(found, 0) << "the window shows no " << part.toStdString();
    }
}

TEST(LanguageRun, TheStartPageShowsInEveryLanguage)
{
    const LanguageRun english = runIn(QString(), QStringLiteral("English"), false);
    ASSERT_TRUE(english.completed) << english.output.toStdString();
    // The tool bar, the start page with its sign-in form.
    const QStringList parts = {
        QStringLiteral("/account_widget|text"),         QStringLiteral("/help_button|toolTip"),
        QStringLiteral("/start_title_label|text"),      QStringLiteral("/open_myvantorel_button|text"),
        QStringLiteral("/open_archive_button|text"),    QStringLiteral("/content_frame/login_button|text"),
        QStringLiteral("/forgot_password_button|text"),
    };
    // The file dialog of an archived planning is Qt's own: Qt's catalogue translates its labels and buttons.
    QStringList qtTexts;
    for (const auto& [key, text] : english.dialogs) {
        if (key.startsWith(QStringLiteral("OpenArchive/")))
            qtTexts << text;
    }
    for (const char* text : {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel"})
        EXPECT_TRUE(qtTexts.contains(QString::fromLatin1(text))) << "the file dialog shows no " << text;
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        const LanguageRun run =
            runIn(QString::fromLatin1(language.catalogue), QString::fromLatin1(language.name), false);
        ASSERT_TRUE(run.completed) << run.output.toStdString();
        const QHash<QString, QSet<QString>> catalogue = catalogueOf(language);
        expectWindowTranslated(english, run, catalogue, parts);
        int checked = 0;
        QStringList faults;
        compareRuns(english.dialogs, run.dialogs, catalogue, {}, checked, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(LanguageRun, APlanningShowsInEveryLanguageWithItsProgressAndDialogs)
{
    const LanguageRun english = runIn(QString(), QStringLiteral("English"), true);
    ASSERT_TRUE(english.completed) << english.output.toStdString();
    ASSERT_FALSE(english.progress.isEmpty()) << "the progress page showed while the planning opened";
    // The tool bar, the view presets, the clipping modes and the side panel.
    const QStringList parts = {
        QStringLiteral("/approve_and_upload_button|text"),
        QStringLiteral("/implants_button|text"),
        QStringLiteral("/axial_clipping_mode_button|toolTip"),
        QStringLiteral("/implants_group/title_frame/title_button|text"),
        QStringLiteral("/SidePanelImplantWidget[0]/change_button|text"),
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.name);
        const LanguageRun run =
            runIn(QString::fromLatin1(language.catalogue), QString::fromLatin1(language.name), true);
        ASSERT_TRUE(run.completed) << run.output.toStdString();
        const QHash<QString, QSet<QString>> catalogue = catalogueOf(language);
        expectWindowTranslated(english, run, catalogue, parts);

        // The about box, the restart question and the declared message dialogs.
        int checked = 0;
        QStringList faults;
        compareRuns(english.dialogs, run.dialogs, catalogue, {}, checked, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        for (const char* dialog : {"AboutDialog/", "RestartQuestion/", "Messages/OM-1"}) {
            EXPECT_TRUE(std::any_of(english.dialogs.begin(), english.dialogs.end(), [dialog](const auto& entry) {
                return entry.first.startsWith(QString::fromLatin1(dialog));
            })) << dialog;
        }

        // The progress page's texts come and go with the steps: each one shown is a translation, none English.
        QSet<QString> translations;
        for (const QSet<QString>& some : catalogue)
            translations.unite(some);
        for (const QString& text : english.progress)
            EXPECT_TRUE(catalogue.contains(text)) << "not marked for translation: " << text.toStdString();
        ASSERT_FALSE(run.progress.isEmpty()) << "the progress page showed while the planning opened";
        for (const QString& text : run.progress)
            EXPECT_TRUE(translations.contains(text) || !isEnglishWording(text)) << text.toStdString();
    }
}

} // namespace

// The program after a start in each language of the language menu, next to a start in English: every text of the
// main window, the about box and the restart question that the language's catalogue translates shows translated,
// and no English sentence is left beside them. The probe writes the pictures of each run beside its texts.
#include "testsupport/SmokeRun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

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

// Starts the probe in the language on a copy of the small sample, with folders of its own.
LanguageRun runIn(const QString& catalogue, const QString& name)
{
    LanguageRun result;
    const QString output = QStringLiteral(VEK_TEST_OUTPUT_DIR "/EditorAppGL/Language-") + name;
    QDir(output).removeRecursively();
    TestSupport::SmokeRun run(language_run_limit_ms);
    const QString copy = run.addFile(QStringLiteral(SAMPLE_PLANNING_SMALL));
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
    return result;
}

// The translations of a catalogue by source text, in any context.
QHash<QString, QSet<QString>> translationsOf(const QString& path)
{
    QHash<QString, QSet<QString>> translations;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return translations;
    }
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText();
            if (!translation.isEmpty())
                translations[source].insert(translation);
        }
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
    static const QStringList names = {
        QStringLiteral("VANTOREL Editor"), QStringLiteral("myVANTOREL"),     QStringLiteral("VANTOREL Guide"),
        QStringLiteral("VANTOREL"),        QStringLiteral("Vantorel Software"), QStringLiteral("Example Street"),
        QStringLiteral("Example City"),    QStringLiteral("GTIN"),           QStringLiteral("LBL-0001 Rev. A"),
        QStringLiteral("SamplePlanningSmall")};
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
        const QString& shown = found->second;
        const QSet<QString> expected = expectedTranslations(text, catalogue);
        if (!expected.isEmpty()) {
            ++checked;
            if (!expected.contains(shown))
                faults << QStringLiteral("not translated: %1: \"%2\" shows \"%3\"").arg(key, text, shown);
        } else if (shown == text && !names.contains(text) && isEnglishWording(text)) {
            faults << QStringLiteral("English left: %1: \"%2\"").arg(key, text);
        }
    }
}

TEST(LanguageRun, EveryLanguageShowsTheWindowAndItsDialogsInThatLanguage)
{
    struct Case
    {
        const char* catalogue;
        const char* name;
    };
    const Case cases[] = {
        {"fr-fr.qm", "French"}, {"de-de.qm", "German"},   {"it-it.qm", "Italian"},
        {"ja-jp.qm", "Japanese"}, {"es-es.qm", "Spanish"},
    };
    const LanguageRun english = runIn(QString(), QStringLiteral("English"));
    ASSERT_TRUE(english.completed) << english.output.toStdString();
    // Names that no catalogue translates: the planning's own (its objects and their library data in the side
    // panel's rows) and the languages' names in the language menu.
    QSet<QString> names;
    for (const auto& [key, text] : english.window) {
        if (key.contains(QStringLiteral("scroll_area_contents/")) || key.contains(QStringLiteral("TranslationsMenu")))
            names.insert(text);
    }
    // A text of each part of the window, which must be among the translated ones: the tool bar, the start page with
    // the sign-in form, the progress page, the view presets and the side panel.
    const QStringList parts = {
        QStringLiteral("/approve_and_upload_button|text"), QStringLiteral("/save_button|toolTip"),
        QStringLiteral("/account_widget|text"),            QStringLiteral("/start_title_label|text"),
        QStringLiteral("/content_frame/login_button|text"), QStringLiteral("/progress_cancel_button|text"),
        QStringLiteral("/implants_button|text"),           QStringLiteral("/implants_group/title_frame/title_button|text"),
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LanguageRun run = runIn(QString::fromLatin1(c.catalogue), QString::fromLatin1(c.name));
        ASSERT_TRUE(run.completed) << run.output.toStdString();
        const QString ts = QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR "/") +
                           QString::fromLatin1(c.catalogue).replace(QStringLiteral(".qm"), QStringLiteral(".ts"));
        const QHash<QString, QSet<QString>> catalogue = translationsOf(ts);

        int checkedInWindow = 0;
        int checkedInDialogs = 0;
        QStringList faults;
        compareRuns(english.window, run.window, catalogue, names, checkedInWindow, faults);
        compareRuns(english.dialogs, run.dialogs, catalogue, names, checkedInDialogs, faults);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

        // Each part of the window was among the texts compared.
        for (const QString& part : parts) {
            int found = 0;
            for (const auto& [key, text] : english.window) {
                if (key.endsWith(part)) {
                    ++found;
                    EXPECT_TRUE(catalogue.contains(text)) << part.toStdString() << ": \"" << text.toStdString() << '"';
                }
            }
            EXPECT_GT(found, 0) << "the window shows no " << part.toStdString();
        }
        EXPECT_GT(checkedInDialogs, 0) << "the about box and the restart question were compared";
        int visibleTranslated = 0;
        for (const QString& key : english.visible) {
            if (catalogue.contains(english.window.at(key)))
                ++visibleTranslated;
        }
        EXPECT_GT(visibleTranslated, 0) << "the document page shows translated texts";
    }
}

} // namespace

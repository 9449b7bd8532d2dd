// The interface catalogues against the sources: every text that a library marks for translation has a finished
// translation in each language, and the translations keep the placeholders and the markup of their source.
#include "testsupport/Catalogue.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The catalogues of the language menu's languages other than the built-in English.
const QStringList catalogue_names = {QStringLiteral("de-de.ts"), QStringLiteral("es-es.ts"), QStringLiteral("fr-fr.ts"),
                                     QStringLiteral("it-it.ts"), QStringLiteral("ja-jp.ts")};

using TestSupport::CatalogueEntry;
using TestSupport::readCatalogue;

QString catalogueEntryName(const CatalogueEntry& entry)
{
    return entry.context + QStringLiteral(": \"") + entry.source + QLatin1Char('"');
}

// The catalogues as a refresh from today's sources makes them, in a folder of the test's own: what the tree marks
// for translation and is not yet in a catalogue comes in unfinished.
class Catalogues : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestSupport::TempDir>("catalogues");
        const QString folder = QString::fromStdString(s_folder->path().string());
        for (const QString& name : catalogue_names) {
            if (!QFile::copy(QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR "/") + name, folder + '/' + name))
                s_refreshError += QStringLiteral("cannot copy ") + name + '\n';
        }
        // The trees are named from the build tree's root, where the test runs; the refresh compares absolute paths.
        const QString source = QDir(QStringLiteral(VEK_SOURCE_DIR)).absolutePath();
        const QString binary = QDir(QStringLiteral(VEK_BINARY_DIR)).absolutePath();
        QProcess refresh;
        refresh.setProcessChannelMode(QProcess::MergedChannels);
        refresh.start(QStringLiteral(VEK_CMAKE_COMMAND),
                      {QStringLiteral("-DSOURCE_DIR=") + source, QStringLiteral("-DEXCLUDE_DIR=") + binary,
                       QStringLiteral("-DTS_DIR=") + folder, QStringLiteral("-DLUPDATE=" SHELLUI_LUPDATE),
                       QStringLiteral("-P"), source + QStringLiteral("/cmake/UpdateTranslations.cmake")});
        if (!refresh.waitForFinished(120000) || refresh.exitStatus() != QProcess::NormalExit ||
            refresh.exitCode() != 0) {
            s_refreshError += QStringLiteral("the refresh failed: ") + QString::fromLocal8Bit(refresh.readAll());
        }
    }
    static void TearDownTestSuite() { s_folder.reset(); }

protected:
    static QString refreshed(const QString& name)
    {
        return QString::fromStdString(s_folder->path().string()) + '/' + name;
    }

    static std::unique_ptr<TestSupport::TempDir> s_folder;
    static QString s_refreshError;
};

std::unique_ptr<TestSupport::TempDir> Catalogues::s_folder;
QString Catalogues::s_refreshError;

TEST_F(Catalogues, TheLanguageMenuHasOneCatalogueForEachLanguage)
{
    const QStringList found = QDir(QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR))
                                  .entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
    EXPECT_EQ(found, catalogue_names);
}

TEST_F(Catalogues, EveryMarkedTextHasAFinishedTranslationInEveryCatalogue)
{
    ASSERT_TRUE(s_refreshError.isEmpty()) << s_refreshError.toStdString();
    for (const QString& name : catalogue_names) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<CatalogueEntry> entries = readCatalogue(refreshed(name));
        EXPECT_GT(entries.size(), 100u) << "the refresh found the texts of every library";
        QStringList missing;
        for (const CatalogueEntry& entry : entries) {
            if (entry.missing)
                missing << catalogueEntryName(entry);
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.size() << " text(s) without a translation (./dev translations "
                                       << "brings them in; translate them in ShellUi/translations/"
                                       << name.toStdString() << "):\n"
                                       << missing.join('\n').toStdString();
    }
}

// The placeholders ("%1", "%n", "%L1") of a text, sorted, and its markup tags, sorted, in lower case.
QStringList placeholdersOf(const QString& text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("%L?(\\d+|n)")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0);
    found.sort();
    return found;
}

QStringList tagsOf(const QString& text)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<[^<>]+>")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(0).toLower().simplified();
    found.sort();
    return found;
}

TEST_F(Catalogues, TranslationsKeepThePlaceholdersAndTheMarkupOfTheirSource)
{
    for (const QString& name : catalogue_names) {
        SCOPED_TRACE(name.toStdString());
        QStringList faults;
        for (const CatalogueEntry& entry : readCatalogue(QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR "/") + name)) {
            if (entry.missing)
                continue;
            if (placeholdersOf(entry.translation) != placeholdersOf(entry.source))
                faults << catalogueEntryName(entry) + QStringLiteral(" has the placeholders ") +
                              placeholdersOf(entry.translation).join(' ');
            if (tagsOf(entry.translation) != tagsOf(entry.source))
                faults << catalogueEntryName(entry) + QStringLiteral(" has the markup ") +
                              tagsOf(entry.translation).join(' ');
            // "&&" shows one ampersand; a single one would turn into a keyboard mnemonic.
            if (entry.translation.count(QStringLiteral("&&")) != entry.source.count(QStringLiteral("&&")))
                faults << catalogueEntryName(entry) + QStringLiteral(" changes its ampersands");
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}

} // namespace

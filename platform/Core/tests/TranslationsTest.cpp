/*
 * Checks how the chosen translation is stored, signalled, validated and installed. The fixture
 * builds a temporary application folder with translation files and points the settings and the
 * path provider at it; the tests then drive the shared Translations object through
 * setTranslation() and install(). Because these objects are shared by the whole process, the
 * fixture puts the built-in language and empty paths back after a test.
 */
#include "Core/Translations.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include "testsupport/LogCapture4cplus.h"
#include "testsupport/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The smallest file Qt takes as a translation: the magic number of ".qm" files.
void writeTranslation(const QString& i_path)
{
    static const unsigned char magic[] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                          0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QFile file(i_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(magic), sizeof(magic));
}

class TranslationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = QString::fromStdString(dir.path().string());
        Core::Settings::getInstance().setFilePath(root + "/settings.ini");
        Core::PathProvider::setApplicationDirectoryPath(root);
        ASSERT_TRUE(QDir().mkpath(root + "/translations"));
        // The last name stands for a language without a catalogue of Qt's own texts.
        for (const char* name : {"de-de.qm", "ja-jp.qm", "xx-xx.qm"})
            writeTranslation(root + "/translations/" + name);
        // Has the same content as the accepted files, so a refusal can only come from its place
        // outside the folder.
        writeTranslation(root + "/outside.qm");
    }

    // The order matters: the choice is emptied first, so that install() goes back to the built-in
    // language while the temporary settings file and folder are still in use. Only then are the
    // paths reset.
    void TearDown() override
    {
        Core::Settings::getInstance().setValue("Core", "Translation", QString(), true);
        Core::Translations::getInstance().install();
        Core::PathProvider::setApplicationDirectoryPath(QString());
        Core::Settings::getInstance().setFilePath(QString());
    }

    TestSupport::TempDir dir;
    QString root;
};

} // namespace

TEST_F(TranslationsTest, StoresAUsableChoiceAndSignalsIt)
{
    Core::Translations& translations = Core::Translations::getInstance();
    EXPECT_EQ(Core::ObjectsPool::getInstance().find("Core::Translations", false), &translations);
    // Has to exist before the first change, since a spy records only signals emitted after its
    // construction.
    QSignalSpy changed(&translations, &Core::Translations::translationChanged);
    EXPECT_TRUE(translations.getTranslation().isEmpty());
    EXPECT_TRUE(translations.install()) << "the built-in language needs no file";

    ASSERT_TRUE(translations.setTranslation("de-de.qm"));
    EXPECT_EQ(translations.getTranslation(), "de-de.qm");
    // Asserted and not just expected, because at(0) below needs an entry.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "de-de.qm");
    EXPECT_TRUE(translations.install());

    EXPECT_TRUE(translations.setTranslation("de-de.qm"));
    EXPECT_EQ(changed.size(), 1) << "no change, no signal";
    // An empty name chooses the built-in language; it differs from the stored one and so signals a
    // second time.
    EXPECT_TRUE(translations.setTranslation(QString()));
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(TranslationsTest, RefusesFilesOutsideTheTranslationsFolder)
{
    Core::Translations& translations = Core::Translations::getInstance();
    // In turn: a path that leaves the folder for an existing file, a file that does not exist, a
    // name without its suffix, an absolute path and a name with a blank. None of them may replace
    // the stored choice.
    for (const QString& name : QStringList{"../outside.qm", "missing.qm", "de-de", "/tmp/de-de.qm", "de de.qm"})
        EXPECT_FALSE(translations.setTranslation(name)) << name.toStdString();
    EXPECT_TRUE(translations.getTranslation().isEmpty());

    // Writes the setting directly and so bypasses the check in setTranslation(); install() has to
    // refuse the name itself.
    Core::Settings::getInstance().setValue("Core", "Translation", "../outside.qm", true);
    EXPECT_FALSE(translations.install()) << "a stored name is checked as well";
}

// Qt's own texts (its dialogs' buttons and labels, as the file dialog shows them) follow the chosen language: its
// catalogue is installed with ours, replaced when the language changes and removed with the built-in language. A
// language that Qt has no catalogue of keeps them English, which is logged and no failure.
TEST_F(TranslationsTest, QtsOwnTextsFollowTheChosenLanguage)
{
    Core::Translations& translations = Core::Translations::getInstance();
    // translate() gives the source text back when no installed translator knows it, so English
    // here means that no Qt catalogue is active.
    const auto qtTexts = [] {
        return QStringList{QCoreApplication::translate("QPlatformTheme", "Cancel"),
                           QCoreApplication::translate("QFileDialog", "Look in:")}
            .join(" / ")
            .toStdString();
    };
    // UTF-8.
    const struct
    {
        const char* translation;
        const char* texts;
    } cases[] = {
        {"de-de.qm", "Abbrechen / Suchen in:"},
        {"ja-jp.qm", "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab / "
                     "\xe3\x82\xa2\xe3\x83\x89\xe3\x83\xac\xe3\x82\xb9:"},
        {"", "Cancel / Look in:"},
        {"de-de.qm", "Abbrechen / Suchen in:"},
        {"xx-xx.qm", "Cancel / Look in:"},
    };
    // The cases build on each other: Japanese has to replace German, the empty name has to remove
    // Japanese, and the unknown language has to remove the German installed just before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation);
        ASSERT_TRUE(translations.setTranslation(c.translation));
        // A new capture for each case, so a message from an earlier case cannot satisfy the check
        // below.
        TestSupport::LogCapture4cplus log;
        EXPECT_TRUE(translations.install());
        EXPECT_EQ(qtTexts(), c.texts);
        EXPECT_EQ(log.contains("Translations: no catalogue of Qt's own texts for xx-xx.qm"),
                  std::string(c.translation) == "xx-xx.qm");
    }
}

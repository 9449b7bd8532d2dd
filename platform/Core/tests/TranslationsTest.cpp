#include "Core/Translations.h"
#include "Core/ObjectsPool.h"
#include "Core/PathProvider.h"
#include "Core/Settings.h"

#include "testsupport/TempDir.h"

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
        writeTranslation(root + "/translations/de-de.qm");
        writeTranslation(root + "/outside.qm");
    }

    void TearDown() override
    {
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
    QSignalSpy changed(&translations, &Core::Translations::translationChanged);
    EXPECT_TRUE(translations.getTranslation().isEmpty());
    EXPECT_TRUE(translations.install()) << "the built-in language needs no file";

    ASSERT_TRUE(translations.setTranslation("de-de.qm"));
    EXPECT_EQ(translations.getTranslation(), "de-de.qm");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "de-de.qm");
    EXPECT_TRUE(translations.install());

    EXPECT_TRUE(translations.setTranslation("de-de.qm"));
    EXPECT_EQ(changed.size(), 1) << "no change, no signal";
    EXPECT_TRUE(translations.setTranslation(QString()));
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(TranslationsTest, RefusesFilesOutsideTheTranslationsFolder)
{
    Core::Translations& translations = Core::Translations::getInstance();
    for (const QString& name : QStringList{"../outside.qm", "missing.qm", "de-de", "/tmp/de-de.qm", "de de.qm"})
        EXPECT_FALSE(translations.setTranslation(name)) << name.toStdString();
    EXPECT_TRUE(translations.getTranslation().isEmpty());

    Core::Settings::getInstance().setValue("Core", "Translation", "../outside.qm", true);
    EXPECT_FALSE(translations.install()) << "a stored name is checked as well";
}

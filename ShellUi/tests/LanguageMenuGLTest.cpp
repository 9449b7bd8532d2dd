// The language menu as the test display draws it: each entry's name in its own script. Without a font that has
// Japanese glyphs, "日本語 (Japanese)" showed three identical empty boxes.
#include "ShellHarness.h"

#include "ShellUi/MainWindow.h"
#include "ShellUi/TranslationsMenu.h"

#include "Accounts/AccountWidget.h"

#include "testsupport/Catalogue.h"
#include "testsupport/EventLoop.h"
#include "testsupport/PictureWait.h"

#include <QCursor>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QRawFont>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const QString japanese_entry = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e (Japanese)");

QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The pixels in which two rows of a picture differ, over the width of the first.
int differenceOf(const QImage& picture, const QRect& first, const QRect& second)
{
    int count = 0;
    for (int dy = 0; dy < std::min(first.height(), second.height()); ++dy) {
        for (int x = first.left(); x <= first.right(); ++x)
            count += picture.pixel(x, first.top() + dy) != picture.pixel(x, second.top() + dy) ? 1 : 0;
    }
    return count;
}

TEST(LanguageMenuGL, TheJapaneseEntryIsDrawnWithGlyphsNotTheBoxesOfMissingOnes)
{
    ShellUiTest::ShellHarness shell;
    ASSERT_TRUE(shell.load({"-f", "Editor"}));
    auto* language = qobject_cast<ShellUi::TranslationsMenu*>(shell.window().getAccountWidget()->actions().value(0));
    ASSERT_NE(language, nullptr);
    QMenu* menu = language->menu();
    QAction* japanese = menuEntry(menu, japanese_entry);
    ASSERT_NE(japanese, nullptr);
    // Below the entries, the same name written with three characters that no font has (private use): drawn as
    // the boxes of missing glyphs, as the Japanese entry was without a Japanese font.
    const uint missing[] = {0xF0000, 0xF0001, 0xF0002};
    QAction* boxes = menu->addAction(QString::fromUcs4(missing, 3) + japanese_entry.mid(3));

    // The pointer away from the menu, so that no entry is highlighted.
    QCursor::setPos(0, 0);
    menu->popup(QPoint(300, 300));
    ASSERT_TRUE(TestSupport::runEventLoopUntil([menu] { return menu->isVisible(); }));
    const QImage picture = TestSupport::grabWidgetUntil(*menu, [&](const QImage& shot) {
        return differenceOf(shot, menu->actionGeometry(japanese), menu->actionGeometry(boxes)) > 20;
    });
    const QRect japaneseRow = menu->actionGeometry(japanese);
    const QRect boxesRow = menu->actionGeometry(boxes);
    menu->hide();
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiGL"));
    picture.save(QStringLiteral(VEK_TEST_OUTPUT_DIR "/ShellUiGL/LanguageMenu.png"));
    menu->removeAction(boxes);
    delete boxes;

    ASSERT_EQ(japaneseRow.size(), boxesRow.size());
    EXPECT_GT(differenceOf(picture, japaneseRow, boxesRow), 20)
        << "the Japanese entry shows the boxes of missing glyphs";
}

// The characters of the Japanese catalogue's translations beyond ASCII.
QSet<uint> japaneseCharacters()
{
    QSet<uint> characters;
    for (const TestSupport::CatalogueEntry& entry :
         TestSupport::readCatalogue(QStringLiteral(SHELLUI_TRANSLATIONS_SOURCE_DIR "/ja-jp.ts"))) {
        for (uint code : entry.translation.toUcs4()) {
            if (code > 0x7f)
                characters.insert(code);
        }
    }
    return characters;
}

TEST(LanguageMenuGL, AnInstalledFontHasEveryCharacterOfTheJapaneseCatalogue)
{
    const QStringList families = QFontDatabase().families(QFontDatabase::Japanese);
    ASSERT_FALSE(families.isEmpty()) << "no font with Japanese glyphs is installed (./dev deps)";
    std::vector<QRawFont> fonts;
    for (const QString& family : families)
        fonts.push_back(QRawFont::fromFont(QFont(family)));
    const QSet<uint> characters = japaneseCharacters();
    ASSERT_GT(characters.size(), 100) << "the catalogue is read";
    QString missing;
    for (uint code : characters) {
        bool found = false;
        for (const QRawFont& font : fonts)
            found = found || font.supportsCharacter(code);
        if (!found)
            missing += QString::fromUcs4(&code, 1);
    }
    EXPECT_TRUE(missing.isEmpty()) << "without a glyph in " << families.join(", ").toStdString() << ": "
                                   << missing.toStdString();
}

} // namespace

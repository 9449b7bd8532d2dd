/*
 * Drives the change dialog and its tiles through their widgets and Qt properties, mostly without
 * reaching for internals. A test usually builds a manufacturer in memory, hands it to
 * setManufacturer() with a group and implant index, or -1 for no choice, and then looks at the
 * tiles, the change button and the signals. Layout tests also show the dialog at a chosen size and
 * let pending events run, since the grid follows the viewport's width. The last test grabs the
 * painted dialog and checks single pixels.
 */
#include "ImplantCatalog/ChangeImplantDialog.h"
#include "ImplantCatalog/ImplantTileWidget.h"
#include "ImplantCatalog/tests/Catalogues.h"
#include "testsupport/LogCapture4cplus.h"
#include "testsupport/ModalDialogDriver.h"
#include "testsupport/ShownText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace {

using ImplantCatalog::ChangeImplantDialog;
using ImplantCatalog::ImplantTileWidget;
using namespace ImplantCatalogTest;

// One tile for each implants group, in the order of the groups, so the position in this list is
// the group index.
QList<QWidget*> tilesOf(const ChangeImplantDialog& dialog)
{
    return dialog.property("tiles").value<QList<QWidget*>>();
}

// The buttons of a tile in the order of its implants, so the position in this list is the implant
// index.
QList<QWidget*> itemsOf(QWidget* tile)
{
    return tile->property("items").value<QList<QWidget*>>();
}

// The property is typed as a plain widget; the cast gives null if it holds something other than a
// push button.
QPushButton* changeButton(const ChangeImplantDialog& dialog)
{
    return qobject_cast<QPushButton*>(dialog.property("change_button").value<QWidget*>());
}

// Narrows an item to its radio button, as the item lists hold plain widgets; null if it is another
// kind of widget.
QRadioButton* radio(QWidget* widget)
{
    return qobject_cast<QRadioButton*>(widget);
}

// The " (SAFE)" labels of a tile, each with the button it stands beside.
std::vector<std::pair<QLabel*, QRadioButton*>> safeMarks(QWidget* tile)
{
    // The labels and buttons are siblings with no link between them, so they are paired by
    // position: a mark belongs to the button whose top edge it shares.
    std::vector<std::pair<QLabel*, QRadioButton*>> marks;
    for (QLabel* label : tile->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->text() != QLatin1String(" (SAFE)"))
            continue;
        // Stays null when no button stands in the label's row; the caller asserts on that, so a
        // stray mark fails the test.
        QRadioButton* beside = nullptr;
        for (QWidget* item : itemsOf(tile)) {
            if (item->geometry().top() == label->geometry().top())
                beside = radio(item);
        }
        marks.emplace_back(label, beside);
    }
    return marks;
}

// Creates the output directory first, because saving an image does not create missing directories.
QString testOutputPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(VEK_TEST_OUTPUT_DIR));
    return QStringLiteral(VEK_TEST_OUTPUT_DIR) + QLatin1Char('/') + name;
}

// Holds a fresh dialog for each test. The driver is declared after the dialog and is therefore
// destroyed before it. Its callback spares the change dialog and rejects other modal widgets, so
// an unexpected message box does not block the run.
class ChangeImplantDialogTest : public testing::Test
{
protected:
    // Lifts the form's minimum of 680 x 480, which would otherwise hold the dialog above the
    // narrow sizes asked for. The events must run before anything is measured, since layouts and
    // resize handling take effect there.
    void showAt(int width, int height)
    {
        dialog.setMinimumSize(0, 0);
        dialog.resize(width, height);
        dialog.show();
        QApplication::processEvents();
    }
    // The width the tiles can use. It is smaller than the dialog's by margins and frame, so tests
    // measure the difference and do not assume it.
    int viewportWidth() const
    {
        return dialog.findChild<QScrollArea*>(QStringLiteral("implant_model_scrollarea"))->viewport()->width();
    }
    QWidget* contents() const { return dialog.findChild<QWidget*>(QStringLiteral("scroll_contents")); }

    ChangeImplantDialog dialog{nullptr};
    // The dialog is modal: shown, it is the active modal widget, which the test leaves alone.
    TestSupport::ModalDialogDriver tolerateTheDialog{[](QWidget& widget) {
        if (!qobject_cast<ChangeImplantDialog*>(&widget))
            TestSupport::ModalDialogDriver::reject(widget);
    }};
};

// Checks the untouched dialog: sizes, window buttons, object names, texts and the state before a
// catalogue is set. Other tests find widgets by these names, so a renamed widget should show up
// here first.
TEST_F(ChangeImplantDialogTest, FormHasItsWidgetsSizesAndTexts)
{
    EXPECT_EQ(dialog.size(), QSize(680, 700));
    EXPECT_EQ(dialog.minimumSize(), QSize(680, 480));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Implant"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));

    const char* const names[] = {"vertical_layout",
                                 "stacked_widget",
                                 "page_tiles",
                                 "vertical_layout_2",
                                 "product_line_widget",
                                 "horizontal_layout_3",
                                 "implant_model_groupbox",
                                 "horizontal_layout_2",
                                 "implant_model_scrollarea",
                                 "scroll_contents",
                                 "warning_groupbox",
                                 "horizontalLayout",
                                 "warning_icon_label",
                                 "page_loading",
                                 "grid_layout",
                                 "progressbar",
                                 "bottom_widget",
                                 "horizontal_layout"};
    // Looks for QObject and not QWidget, because the layouts in the list are not widgets.
    for (const char* name : names)
        EXPECT_NE(dialog.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    struct Text
    {
        const char* name;
        const char* text;
    };
    const Text texts[] = {
        {"implant_product_line_label", "Product line:"},
        {"implant_product_line_name_label", "-"},
        {"loading_label", "Loading..."},
        {"warning_text_label", "When you replace an implant, the VANTOREL Guide design will be deleted because it "
                               "will no longer fit your planning."},
        {"cancel_pushbutton", "Cancel"},
        {"change_pushbutton", "Change implant"},
    };
    for (const Text& text : texts) {
        const QObject* widget = dialog.findChild<QObject*>(QString::fromLatin1(text.name));
        // Stops the test here, since the next line would read through a null pointer.
        ASSERT_NE(widget, nullptr) << text.name;
        EXPECT_EQ(widget->property("text").toString(), QString::fromUtf8(text.text)) << text.name;
    }
    EXPECT_EQ(dialog.property("product_line_label").value<QWidget*>()->objectName(),
              QStringLiteral("implant_product_line_name_label"));
    // -1 in both indexes means that no implant is chosen.
    EXPECT_EQ(dialog.property("implants_group_index").toInt(), -1);
    EXPECT_EQ(dialog.property("implant_index").toInt(), -1);
    EXPECT_EQ(dialog.property("cancel_button").value<QWidget*>()->objectName(), QStringLiteral("cancel_pushbutton"));
    EXPECT_TRUE(changeButton(dialog)->isDefault());
    auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("progressbar"));
    // A maximum of 0 together with the minimum of 0 makes Qt draw a busy bar without a percentage.
    EXPECT_EQ(progress->maximum(), 0);
    EXPECT_EQ(progress->maximumHeight(), 2);
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("warning_icon_label"))->pixmap(Qt::ReturnByValue).isNull())
        << "the information picture of the message dialogs";
}

TEST_F(ChangeImplantDialogTest, ItemLabelsShowProductNumberAndLengthWithTwoDecimals)
{
    struct Case
    {
        double length;
        const char* label;
    };
    const Case cases[] = {{8.5, "X-1  08.50 mm"},
                          {9.5, "X-1  09.50 mm"},
                          {11.5, "X-1  11.50 mm"},
                          {12.0, "X-1  12.00 mm"},
                          {10.0, "X-1  10.00 mm"}};
    std::vector<ImplantSpec> group;
    for (const Case& c : cases) {
        ImplantSpec spec;
        spec.productNumber = "X-1";
        spec.catalogLength = c.length;
        group.push_back(spec);
    }
    dialog.setManufacturer(makeManufacturer({group}), -1, -1);
    const QList<QWidget*> items = itemsOf(tilesOf(dialog).at(0));
    ASSERT_EQ(items.size(), 5);
    for (int n = 0; n < items.size(); ++n) {
        EXPECT_EQ(radio(items[n])->text(), QString::fromUtf8(cases[n].label));
        // The index property must match the position, whatever the label says; here all product
        // numbers are the same.
        EXPECT_EQ(items[n]->property("index").toInt(), n);
    }
}

// Implants 1 and 3 of four are marked safe, so marked and unmarked buttons alternate and a mark
// placed one row off would be caught.
TEST_F(ChangeImplantDialogTest, SafeMarkStandsRightOfEachSafeCompatibleButtonOnly)
{
    auto implants = numberedImplants(4);
    implants[1].safeCompatible = true;
    implants[3].safeCompatible = true;
    dialog.setManufacturer(makeManufacturer({implants}), -1, -1);
    QWidget* tile = tilesOf(dialog).at(0);
    const QList<QWidget*> items = itemsOf(tile);
    for (int n = 0; n < items.size(); ++n)
        EXPECT_EQ(items[n]->property("is_safe").toBool(), n == 1 || n == 3) << n;
    const auto marks = safeMarks(tile);
    ASSERT_EQ(marks.size(), 2u);
    for (const auto& [label, button] : marks) {
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->property("is_safe").toBool());
        // The mark is as large as its button and begins where the button ends: for a button at
        // left 90 with width w, the mark starts at 90 + w.
        EXPECT_EQ(label->geometry(),
                  QRect(button->geometry().left() + button->geometry().width(), button->geometry().top(),
                        button->geometry().width(), button->geometry().height()));
    }
}

// Eight buttons do not fit the form's height of 203, so the tile has to grow; the second group of
// two shows that a small tile keeps that height.
TEST_F(ChangeImplantDialogTest, GroupOfEightPutsButtonsEightPixelsApartAndGrowsTheTile)
{
    dialog.setManufacturer(makeManufacturer({numberedImplants(8), numberedImplants(2)}), -1, -1);
    QWidget* tile = tilesOf(dialog).at(0);
    const QList<QWidget*> items = itemsOf(tile);
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("first_radiobutton"));
    EXPECT_EQ(items[0]->geometry().topLeft(), QPoint(90, 50));
    for (int n = 1; n < items.size(); ++n) {
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so
        // 1 is added before the gap is measured.
        EXPECT_EQ(items[n]->geometry().top() - (items[n - 1]->geometry().bottom() + 1), 8) << n;
        EXPECT_EQ(items[n]->geometry().left(), 90);
    }
    const QRect last = items.back()->geometry();
    EXPECT_GT(tile->height(), 203);
    // The tile ends 10 pixels below the last button; the 1 again turns the last inner row into an
    // edge.
    EXPECT_EQ(tile->height(), last.bottom() + 1 + 10);
    EXPECT_EQ(tilesOf(dialog).at(1)->height(), 203) << "two buttons fit the form's height";
}

// Recomputes the expected position of each tile for one, two and three columns. The groups differ
// in size so that the rows have different heights, which shows whether a row takes the height of
// its tallest tile.
TEST_F(ChangeImplantDialogTest, TilesAreLaidOutAsAGridOfWholeColumns)
{
    // Groups of 1, 8, 2, 3 and 8 implants: rows of heights h1 = max(t0, t1), h2 = max(t2, t3), h3 = t4.
    dialog.setManufacturer(makeManufacturer({numberedImplants(1), numberedImplants(8), numberedImplants(2),
                                             numberedImplants(3), numberedImplants(8)}),
                           -1, -1);
    const QList<QWidget*> tiles = tilesOf(dialog);
    ASSERT_EQ(tiles.size(), 5);
    const int cell = tiles[0]->frameGeometry().width();
    ASSERT_EQ(cell, 300);

    struct Case
    {
        const char* what;
        int width; // of the viewport, reached by resizing the dialog
        int columns;
    };
    const Case cases[] = {{"narrower than a tile", 200, 1}, {"two tiles wide", 640, 2}, {"three tiles wide", 950, 3}};
    for (const Case& c : cases) {
        // The first call shows the dialog so that the difference between dialog and viewport can
        // be measured. The second adds that difference to the wanted width, which brings the
        // viewport to about 640 when 640 is asked for.
        showAt(c.width + 200, 600);
        showAt(c.width + (dialog.width() - viewportWidth()), 600);
        // Whole tiles that fit, but at least one: 200 / 300 gives 0 and counts as 1, 640 / 300
        // gives 2, 950 / 300 gives 3. This checks that the resize reached the intended case before
        // the layout is judged.
        ASSERT_EQ(viewportWidth() / cell > 0 ? viewportWidth() / cell : 1, c.columns) << c.what;
        EXPECT_EQ(contents()->width(), c.columns * cell) << c.what;
        int x = 0;
        int y = 0;
        int row = 0;
        for (int n = 0; n < tiles.size(); ++n) {
            EXPECT_EQ(tiles[n]->pos(), QPoint(x, y)) << c.what << ", tile " << n;
            // The row's height is known when its last tile has been seen, so it is collected here
            // and added to y at the wrap.
            row = std::max(row, tiles[n]->height());
            x += cell;
            if (x == c.columns * cell) {
                x = 0;
                y += row;
                row = 0;
            }
        }
        // Adding row covers an unfinished last row. With one column the last tile completes its
        // row, so row is 0 and y already holds the full height; with two or three columns the five
        // tiles leave a row open.
        EXPECT_EQ(contents()->height(), y + row) << c.what;
    }

    // Two columns: rows at 0, h1 and h1 + h2; the contents are h1 + h2 + h3 high.
    showAt(640 + (dialog.width() - viewportWidth()), 600);
    const int h1 = std::max(tiles[0]->height(), tiles[1]->height());
    const int h2 = std::max(tiles[2]->height(), tiles[3]->height());
    const int h3 = tiles[4]->height();
    EXPECT_GT(h1, 203);
    EXPECT_EQ(tiles[2]->pos(), QPoint(0, h1));
    EXPECT_EQ(tiles[4]->pos(), QPoint(0, h1 + h2));
    EXPECT_EQ(contents()->height(), h1 + h2 + h3);

    // A resize that keeps the column count moves nothing, even a tile moved by hand.
    tiles[4]->move(7, 7);
    // 40 more pixels make the viewport about 680 wide, still two columns of 300. The tile moved to
    // (7, 7) would jump back to its place if the grid were laid out again.
    showAt(640 + (dialog.width() - viewportWidth()) + 40, 650);
    EXPECT_EQ(tiles[4]->pos(), QPoint(7, 7));
}

// Here the last tile fills its row exactly, the case in which a layout could count a row too many
// or too few. The first row has the plain height of 203, and the second takes the height of the
// tile with eight buttons beside a small one.
TEST_F(ChangeImplantDialogTest, FourTilesInTwoColumnsMakeTwoFullRows)
{
    dialog.setManufacturer(
        makeManufacturer({numberedImplants(1), numberedImplants(1), numberedImplants(8), numberedImplants(1)}), -1, -1);
    // Shown once before measuring, as in the test above, so that the second call can aim at a
    // viewport of 640.
    showAt(640 + 200, 600);
    showAt(640 + (dialog.width() - viewportWidth()), 600);
    const QList<QWidget*> tiles = tilesOf(dialog);
    EXPECT_EQ(tiles[2]->pos(), QPoint(0, 203));
    EXPECT_EQ(tiles[3]->pos(), QPoint(300, 203));
    EXPECT_EQ(contents()->size(), QSize(600, 203 + tiles[2]->height()));
}

// Follows a choice made by the caller, then choices that are refused, then choices made by
// clicking. Indexes, checked button, signal and change button must agree after each accepted
// choice.
TEST_F(ChangeImplantDialogTest, ChoosingAnImplantChecksItsButtonAndEnablesTheChange)
{
    QSignalSpy selected(&dialog, &ChangeImplantDialog::implantSelected);
    QSignalSpy loaded(&dialog, &ChangeImplantDialog::productLineLoaded);
    const auto manufacturer = makeManufacturer({numberedImplants(2), numberedImplants(5)});
    dialog.setManufacturer(manufacturer, 1, 3);
    EXPECT_EQ(loaded.count(), 1);
    ASSERT_EQ(selected.count(), 1);
    // The signal carries the group index first and the implant index second; 1 and 3 differ so
    // that swapped arguments would show.
    EXPECT_EQ(selected[0], (QList<QVariant>{1, 3}));
    EXPECT_EQ(dialog.getImplantsGroupIndex(), 1);
    EXPECT_EQ(dialog.getImplantIndex(), 3);
    EXPECT_EQ(dialog.getImplant(), manufacturer->getProductLine()->getImplantsGroups()[1]->getImplants()[3]);
    EXPECT_TRUE(radio(itemsOf(tilesOf(dialog)[1])[3])->isChecked());
    EXPECT_TRUE(changeButton(dialog)->isEnabled());
    EXPECT_EQ(dialog.property("product_line_label").value<QWidget*>()->property("text").toString(),
              QStringLiteral("Line"));

    // Out of range: a warning, and the choice stays.
    TestSupport::LogCapture4cplus log;
    // The same manufacturer object is recognised, so the new indexes are not looked at and the
    // earlier choice of implant 3 survives.
    dialog.setManufacturer(manufacturer, 0, 5);
    EXPECT_EQ(dialog.getImplantIndex(), 3) << "the same manufacturer again changes nothing";
    auto other = makeManufacturer({numberedImplants(5)});
    // Another object rebuilds the grid and drops the old choice first. The group holds implants 0
    // to 4, so 5 is one past the end: it is logged and nothing is chosen in its place.
    dialog.setManufacturer(other, 0, 5);
    EXPECT_TRUE(log.contains("ChangeImplantDialog: try to select implant 5 in group 0 but index out of bounds."));
    EXPECT_EQ(dialog.getImplantIndex(), -1);
    EXPECT_FALSE(changeButton(dialog)->isEnabled()) << "a rebuild disables the change";

    // A user's click in one tile, then in another: one exclusive group across the tiles.
    dialog.setManufacturer(manufacturer, -1, -1);
    // Forgets the earlier signals, so the counts below stand for clicks alone.
    selected.clear();
    radio(itemsOf(tilesOf(dialog)[0])[1])->click();
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(dialog.getImplantsGroupIndex(), 0);
    EXPECT_EQ(dialog.getImplantIndex(), 1);
    radio(itemsOf(tilesOf(dialog)[1])[4])->click();
    EXPECT_EQ(selected.count(), 2);
    // The first click's button sits in another tile, and buttons in different parents exclude each
    // other just because they share one button group.
    EXPECT_FALSE(radio(itemsOf(tilesOf(dialog)[0])[1])->isChecked());
    EXPECT_EQ(dialog.getImplantIndex(), 4);
    radio(itemsOf(tilesOf(dialog)[1])[4])->click();
    EXPECT_EQ(selected.count(), 2) << "a checked button clicked again chooses nothing new";
}

// The button depends on two things, the page shown and whether an implant is chosen. The test
// walks through progress page, choice, progress page again and cleared grid, and checks the button
// after each step.
TEST_F(ChangeImplantDialogTest, ChangeButtonFollowsPagesAndChoice)
{
    QSignalSpy changed(&dialog, &ChangeImplantDialog::changed);
    const auto manufacturer = makeManufacturer({numberedImplants(3)});
    auto* stack = dialog.findChild<QStackedWidget*>(QStringLiteral("stacked_widget"));

    dialog.showProgress(QStringLiteral("Loading implants..."));
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("page_loading"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("loading_label"))->text(),
              QStringLiteral("Loading implants..."));
    EXPECT_FALSE(changeButton(dialog)->isEnabled());

    // The choice is made while the progress page is still showing; showImplants() then brings up
    // the tiles and the button is usable.
    dialog.setManufacturer(manufacturer, 0, 2);
    dialog.showImplants();
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("page_tiles"));
    EXPECT_TRUE(changeButton(dialog)->isEnabled());
    changeButton(dialog)->click();
    EXPECT_EQ(changed.count(), 1);

    dialog.showProgress(QStringLiteral("Loading implant model..."));
    EXPECT_FALSE(changeButton(dialog)->isEnabled());
    dialog.showImplants();
    EXPECT_TRUE(changeButton(dialog)->isEnabled()) << "back on the tiles with the choice kept";

    // Null clears the grid and leaves the button; the next showImplants disables it.
    dialog.setManufacturer(nullptr, -1, -1);
    EXPECT_TRUE(tilesOf(dialog).isEmpty());
    EXPECT_EQ(dialog.getImplant(), nullptr);
    EXPECT_TRUE(changeButton(dialog)->isEnabled());
    dialog.showImplants();
    // showImplants() looks at the choice afresh, and there is none after the null manufacturer, so
    // the button goes off at this point.
    EXPECT_FALSE(changeButton(dialog)->isEnabled());
    EXPECT_EQ(contents()->size(), QSize(0, 0));

    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // Shown first, so that the final visibility check proves that Cancel closed the dialog.
    dialog.show();
    qobject_cast<QPushButton*>(dialog.property("cancel_button").value<QWidget*>())->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// The tile is built before the group has a picture, so it starts with the default one. Setting the
// group's image afterwards must reach the existing tile without a new setManufacturer() call.
TEST_F(ChangeImplantDialogTest, TilePictureIsTheGroupsPreviewOrTheDefaultWithNoPreview)
{
    const auto manufacturer = makeManufacturer({numberedImplants(2)});
    const auto group = manufacturer->getProductLine()->getImplantsGroups()[0];
    dialog.setManufacturer(manufacturer, -1, -1);
    auto* tile = qobject_cast<ImplantTileWidget*>(tilesOf(dialog)[0]);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->property("name").toString(), QStringLiteral("G0"));
    auto* image = tile->findChild<QLabel*>(QStringLiteral("image_label"));
    auto* noPreview = tile->findChild<QLabel*>(QStringLiteral("nopreview_label"));
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), QSize(70, 140)) << "the default picture";
    EXPECT_FALSE(noPreview->isHidden());

    QPixmap preview(200, 200);
    preview.fill(Qt::red);
    group->setImage(preview);
    // 200 x 200 is limited by the width: 54 / 200 = 0.27 gives 54 x 54.
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), QSize(54, 54)) << "within 54 x 106, keeping the aspect ratio";
    EXPECT_TRUE(noPreview->isHidden());
    QPixmap tall(30, 400);
    tall.fill(Qt::blue);
    tile->setImage(tall);
    // 30 x 400 is limited by the height: 106 x 30 / 400 = 7.95, cut to 7 by whole-number scaling.
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), QSize(7, 106));

    // A null picture means no preview, so the default picture and its label return even after a
    // real one was shown.
    tile->setImage(QPixmap());
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).size(), QSize(70, 140));
    EXPECT_FALSE(noPreview->isHidden());

    // A group name that looks like markup is shown as it is.
    tile->setName(QStringLiteral("<b>Bold</b>"));
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("name_label"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.property("product_line_label").value<QWidget*>()->property("textFormat").toInt(),
              static_cast<int>(Qt::PlainText));
}

// Uses a tile without a dialog. Items 2 and -1 lie just outside a tile of two and give null, and
// selecting item 5 is ignored without a signal.
TEST_F(ChangeImplantDialogTest, TileSelectionAndItemsOutOfRange)
{
    // Declared before the tile, which takes it by reference and adds its buttons to it; the group
    // therefore outlives the tile.
    QButtonGroup group;
    ImplantTileWidget tile({{QStringLiteral("a"), false}, {QStringLiteral("b"), true}}, group, nullptr);
    QSignalSpy selected(&tile, &ImplantTileWidget::selected);
    EXPECT_EQ(tile.getItem(2), nullptr);
    EXPECT_EQ(tile.getItem(-1), nullptr);
    tile.selectItem(5);
    EXPECT_EQ(selected.count(), 0);
    tile.selectItem(1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 1);
    EXPECT_EQ(group.checkedButton(), tile.getItem(1));
    // The tile has put both of its buttons into the caller's group, which is what lets several
    // tiles share one choice.
    EXPECT_EQ(group.buttons().size(), 2);
}

// A product number comes from the implant library: an "&" in it shows as it is and makes no shortcut.
TEST_F(ChangeImplantDialogTest, AnItemShowsItsLabelAsItIs)
{
    QButtonGroup group;
    // In a Qt button text a single "&" marks a shortcut letter and "&&" shows as one "&". Both
    // labels hold such characters, and the second also looks like markup.
    const QString labels[] = {QStringLiteral("A&B-1  10.00 mm"), QStringLiteral("&&<b>2</b>  08.50 mm")};
    ImplantTileWidget tile({{labels[0], false}, {labels[1], true}}, group, nullptr);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(TestSupport::shownCaption(tile.getItem(index)->text()).toStdString(), labels[index].toStdString());
        // An empty key sequence means that no letter of the caption has become a shortcut.
        EXPECT_TRUE(QKeySequence::mnemonic(tile.getItem(index)->text()).isEmpty());
    }
}

// EXPECT_DEATH runs the block in a child process and matches the text against its error output, so
// the abort does not end the test run. The suite's name ends in DeathTest, which makes GoogleTest
// run it ahead of the other suites.
TEST(ChangeImplantDialogDeathTest, TileWithoutItemsAborts)
{
    EXPECT_DEATH(
        {
            QButtonGroup group;
            ImplantTileWidget tile({}, group, nullptr);
        },
        "ImplantTile: empty values collection was set!");
}

// The dialog as the user sees it, filled with a product line: the tiles, the chosen implant, the safe mark.
TEST_F(ChangeImplantDialogTest, ScreenshotShowsTilesWithPreviewsAndTheChosenImplant)
{
    // Three groups with different roles: the first shows the default picture, the second has the
    // preview and the chosen safe implant, and the third is tall enough to make its tile grow.
    auto safeGroup = numberedImplants(3);
    safeGroup[2].safeCompatible = true;
    const auto manufacturer = makeManufacturer({numberedImplants(2), safeGroup, numberedImplants(8)});
    QPixmap preview(60, 120);
    preview.fill(QColor(0, 160, 0));
    // Set before the dialog sees the manufacturer, so a new tile must also pick up a picture that
    // is already there.
    manufacturer->getProductLine()->getImplantsGroups()[1]->setImage(preview);
    // As the controller does: shown on the progress page first, then filled.
    dialog.showProgress(QStringLiteral("Loading implants..."));
    dialog.show();
    QApplication::processEvents();
    {
        // The progress page: the text above a thin busy bar in the bar's blues.
        const QImage loading = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(loading.save(testOutputPath(QStringLiteral("ChangeImplantDialogLoading.png"))));
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progressbar"));
        ASSERT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->height(), 2);
        int blue = 0;
        for (int x = 0; x < bar->width(); ++x) {
            const QColor pixel(loading.pixel(bar->mapTo(&dialog, QPoint(x, 0))));
            // Adds 1 for each column whose pixel is exactly one of the two blues. More than half
            // of the bar is asked for, which leaves room for whatever else the busy animation
            // draws at that moment.
            blue += pixel == QColor(0xb9, 0xc9, 0xd8) || pixel == QColor(0x00, 0x45, 0x7c);
        }
        EXPECT_GT(blue, bar->width() / 2);
        EXPECT_FALSE(changeButton(dialog)->isEnabled());
    }
    dialog.setManufacturer(manufacturer, 1, 2);
    dialog.showImplants();
    // Switching the page and filling the grid need the event loop before the picture is taken, or
    // tiles could be missing from it.
    QApplication::processEvents();

    const QImage shot = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(shot.save(testOutputPath(QStringLiteral("ChangeImplantDialog.png"))));

    // Translates a point inside a widget to the dialog's coordinates, since the picture is of the
    // whole dialog. This works as long as the picture has one pixel for each dialog pixel.
    const auto at = [&](QWidget* widget, QPoint point) { return QColor(shot.pixel(widget->mapTo(&dialog, point))); };
    const QList<QWidget*> tiles = tilesOf(dialog);
    EXPECT_EQ(tiles[1]->pos(), QPoint(300, 0)) << "two columns in the dialog's start size";
    // The green preview of group 1, scaled into its picture label.
    auto* image = tiles[1]->findChild<QLabel*>(QStringLiteral("image_label"));
    // The preview of 60 x 120 is scaled to 53 x 106. The sample is taken in the middle of the
    // label's width, away from the edges where smoothing or empty space could change the colour.
    const QColor previewPixel = at(image, QPoint(image->width() / 2, 20));
    EXPECT_EQ(previewPixel, QColor(0, 160, 0));
    // The default picture of group 0: the implant's grey body.
    auto* defaultImage = tiles[0]->findChild<QLabel*>(QStringLiteral("image_label"));
    const QColor body = at(defaultImage, QPoint(defaultImage->width() / 2, 40));
    // Grey means that red and blue are nearly equal; the exact shade is left open, since the
    // picture is shaded and scaled.
    EXPECT_LT(std::abs(body.red() - body.blue()), 30);
    EXPECT_LT(body.red(), 230) << "not the white background";
    // The change button's dark blue.
    QWidget* change = changeButton(dialog);
    // Sampled 4 pixels from the left at half height, clear of the centred caption and of the upper
    // and lower border.
    EXPECT_EQ(at(change, QPoint(4, change->height() / 2)), QColor(0x23, 0x3f, 0x7a));
    // Dialog background is white.
    EXPECT_EQ(QColor(shot.pixel(3, dialog.height() - 3)), QColor(Qt::white));
    // The checked radio button of the chosen implant is drawn filled: its indicator holds dark pixels.
    QRadioButton* chosen = radio(itemsOf(tiles[1])[2]);
    ASSERT_TRUE(chosen->isChecked());
    int dark = 0;
    for (int y = 0; y < chosen->height(); ++y) {
        for (int x = 0; x < 16; ++x) {
            // value() is the largest of the three colour parts, so below 110 means truly dark. The
            // first 16 columns are searched, where the indicator stands, and a few hits are
            // enough, as the exact drawing depends on the style.
            if (QColor(shot.pixel(chosen->mapTo(&dialog, QPoint(x, y)))).value() < 110)
                ++dark;
        }
    }
    EXPECT_GT(dark, 4);
    // An unchecked button's indicator is drawn too: its ring stands out from the white page.
    QRadioButton* unchecked = radio(itemsOf(tiles[1])[0]);
    ASSERT_FALSE(unchecked->isChecked());
    int ring = 0;
    for (int y = 0; y < unchecked->height(); ++y) {
        for (int x = 0; x < 12; ++x) { // left of the label's text
            // The limit of 220 is milder than the one for the filled indicator, because a thin
            // smoothed ring is lighter. A white pixel has 255 and does not count.
            if (QColor(shot.pixel(unchecked->mapTo(&dialog, QPoint(x, y)))).value() < 220)
                ++ring;
        }
    }
    EXPECT_GT(ring, 8) << "the indicator of an unchecked implant is visible";
}

} // namespace

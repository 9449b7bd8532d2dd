#include "Clearance/Collision.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SidePanelCollisionWidget.h"
#include "Clearance/SidePanelCollisionsController.h"
#include "Clearance/tests/ClearanceFixture.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Selection/SelectionService.h"
#include "ShellUi/SidePanel/SidePanelGroupWidget.h"
#include "ShellUi/SidePanel/SidePanelWidget.h"
#include "testsupport/ShownText.h"
#include "testsupport/views/DocumentBuilder.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ClearanceTest {
namespace {

using Clearance::SidePanelCollisionsController;
using Clearance::SidePanelCollisionWidget;
using ShellUi::SidePanelGroupWidget;
using Point = vek::Point<double, 3>;

const char* const kRowStyleSheet =
    "#SidePanelCollisionWidget,\n#SidePanelCollisionWidget QLabel,\n#SidePanelCollisionWidget QToolButton\n{\n    "
    "border-top: 1px solid transparent;\n    border-bottom: 1px solid transparent;\n    background: transparent;\n    "
    "font-size: 11px;\n    font-family: \"Open Sans\";\n\tcolor: #343434;\n}\n\n#SidePanelCollisionWidget:hover\n{\n  "
    "  background-color: rgba(255, 255, 255, 127);\n    color: #3e7199;\n}\n\n#SidePanelCollisionWidget[is_selected="
    "true]\n{\n    background-color: #ffffff;\n}\n";
const char* const kButtonStyleSheet =
    "QToolButton\n{\n    border: none;\n    background: transparent url(\":/Icons/SidePanel/Invisible.svg\") center "
    "center no-repeat;\n}\n\nQToolButton:checked\n{\n    background: transparent "
    "url(\":/Icons/SidePanel/Visible.svg\") "
    "center center no-repeat;\n}";

// A side panel with the collisions list of an open document (the rows select through its selection service).
class CollisionsListTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        panel = std::make_unique<ShellUi::SidePanelWidget>(nullptr);
        controller = std::make_unique<SidePanelCollisionsController>(panel.get());
        group = panel->findChild<SidePanelGroupWidget*>(QStringLiteral("collisions_group"));
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override
    {
        controller.reset();
        panel.reset();
        pairs.clear();
        DocumentFixture::TearDown();
    }

    const CollidingPair& add(std::shared_ptr<Model::Dom::Surface> first, std::shared_ptr<Model::Dom::Surface> second)
    {
        pairs.push_back(collidingPair(std::move(first), std::move(second)));
        controller->onCollisionAdded(pairs.back().collision);
        return pairs.back();
    }

    std::vector<SidePanelCollisionWidget*> rows() const
    {
        std::vector<SidePanelCollisionWidget*> found;
        for (QWidget* item : group->getItems())
            found.push_back(qobject_cast<SidePanelCollisionWidget*>(item));
        return found;
    }
    std::vector<QString> labels() const
    {
        std::vector<QString> texts;
        for (SidePanelCollisionWidget* row : rows())
            texts.push_back(row->getNameLabel()->text());
        return texts;
    }
    bool noItemsShown() const
    {
        auto* message = group->findChild<QWidget*>(QStringLiteral("no_items_widget"));
        return message && message->isVisibleTo(group);
    }

    TestViews::DocumentBuilder builder;
    std::unique_ptr<ShellUi::SidePanelWidget> panel;
    std::unique_ptr<SidePanelCollisionsController> controller;
    SidePanelGroupWidget* group = nullptr;
    std::vector<CollidingPair> pairs;
};

TEST_F(CollisionsListTest, TheGroupGoesFirstWithItsTextsAndTheRowFormIsAsDesigned)
{
    ASSERT_FALSE(panel->getGroups().isEmpty());
    EXPECT_EQ(panel->getGroups().first(), group);
    EXPECT_EQ(group->getTitle(), QStringLiteral("Collisions"));
    EXPECT_EQ(group->getNoItemsLabelProperty(), QStringLiteral("no collisions are present"));
    EXPECT_EQ(group->getVisibilityButton()->toolTip(), QStringLiteral("Show or hide collisions"));
    EXPECT_TRUE(noItemsShown());

    add(builder.implantFamily("A", Point(0, 0, 0)).implant, builder.cylinder("N", 1, 5));
    SidePanelCollisionWidget* row = rows().at(0);
    EXPECT_EQ(row->objectName(), QStringLiteral("SidePanelCollisionWidget"));
    EXPECT_EQ(row->minimumHeight(), 42);
    EXPECT_EQ(row->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(row->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(row->font().family(), QStringLiteral("Open Sans"));
    EXPECT_EQ(row->styleSheet(), QString::fromUtf8(kRowStyleSheet));

    auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), QStringLiteral("horizontalLayout"));
    EXPECT_EQ(layout->spacing(), 8);
    EXPECT_EQ(layout->contentsMargins(), QMargins(8, 0, 8, 2));
    EXPECT_EQ(layout->sizeConstraint(), QLayout::SetDefaultConstraint);

    QLabel* label = row->getNameLabel();
    EXPECT_EQ(label->objectName(), QStringLiteral("name_label"));
    EXPECT_EQ(static_cast<int>(label->alignment()), 33);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    QToolButton* button = row->getVisibilityButton();
    EXPECT_EQ(button->objectName(), QStringLiteral("visibility_button"));
    EXPECT_EQ(button->minimumSize(), QSize(16, 16));
    EXPECT_EQ(button->maximumSize(), QSize(16, 16));
    EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(button->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_TRUE(button->isCheckable());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show or hide the collision"));
    EXPECT_EQ(button->styleSheet(), QString::fromUtf8(kButtonStyleSheet));

    // The form's own size, before a group lays the row out.
    SidePanelCollisionWidget alone(pairs[0].collision, QStringLiteral("x"), nullptr);
    EXPECT_EQ(alone.size(), QSize(240, 42));

    // A name that wraps makes the label as tall as its lines.
    SidePanelCollisionWidget wrapped(pairs[0].collision,
                                     QStringLiteral("Implant with a very long name is too close to nerve"), nullptr);
    QLabel* wrappedLabel = wrapped.getNameLabel();
    wrapped.resize(120, 42);
    wrapped.show();
    QApplication::processEvents();
    EXPECT_EQ(wrappedLabel->height(), wrappedLabel->heightForWidth(wrappedLabel->width()));
    EXPECT_GT(wrappedLabel->height(), 2 * wrappedLabel->fontMetrics().height());
    EXPECT_EQ(wrappedLabel->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

TEST_F(CollisionsListTest, RowsNameBothObjectsByTheirClassesInEitherZoneOrder)
{
    const auto implant = builder.implantFamily("A", Point(0, 0, 0));
    const auto screw = builder.fixationFamily("B", Point(5, 0, 0));
    const auto nerve = builder.cylinder("N", 1, 5);
    const auto otherNerve = builder.cylinder("M", 1, 5);
    const auto otherImplant = builder.implantFamily("C", Point(9, 0, 0));
    struct Case
    {
        std::shared_ptr<Model::Dom::Surface> first;
        std::shared_ptr<Model::Dom::Surface> second;
        QString label;
        Qt::TextFormat format;
    };
    const std::vector<Case> cases = {
        {implant.implant, nerve, "A is too close to nerve", Qt::PlainText},
        {nerve, implant.implant, "A is too close to nerve", Qt::PlainText},
        {screw.fixationScrew, nerve, "B is too close to nerve", Qt::PlainText},
        {implant.implant, screw.fixationScrew, "A is too close to B", Qt::PlainText},
        {screw.fixationScrew, implant.implant, "B is too close to A", Qt::PlainText},
        {implant.implant, otherImplant.implant, "A is too close to C", Qt::PlainText},
        {nerve, otherNerve, "Collision", Qt::PlainText},
        {implant.restorativeSpace, screw.restorativeSpace,
         "Restorative space are collided. Implant A and Fixation Screw B", Qt::RichText},
        {screw.restorativeSpace, implant.restorativeSpace,
         "Restorative space are collided. Fixation Screw B and Implant A", Qt::RichText},
        {implant.restorativeSpace, otherImplant.restorativeSpace,
         "Restorative space are collided. Implant A and Implant C", Qt::RichText},
        {implant.abutment, nerve, "Collision", Qt::PlainText},
    };
    for (const Case& entry : cases) {
        controller = std::make_unique<SidePanelCollisionsController>(panel.get());
        group = panel->findChild<SidePanelGroupWidget*>(QStringLiteral("collisions_group"));
        add(entry.first, entry.second);
        ASSERT_EQ(rows().size(), 1u);
        const QLabel* label = rows()[0]->getNameLabel();
        EXPECT_EQ(TestSupport::shownText(label->text(), label->textFormat()), entry.label);
        EXPECT_EQ(rows()[0]->getName(), label->text());
        EXPECT_EQ(label->textFormat(), entry.format) << entry.label.toStdString();
    }
}

// Names come from the planning file: markup in them is shown as written, white space as it is, and placeholders in
// them are not filled.
TEST_F(CollisionsListTest, NamesAreShownLiterally)
{
    const QString markup = QStringLiteral("<img src=\"/tmp/x.png\"><b>A</b>");
    const auto implant = builder.implantFamily(markup, Point(0, 0, 0));
    add(implant.implant, builder.cylinder("N", 1, 5));
    EXPECT_EQ(labels(), std::vector<QString>{markup + " is too close to nerve"});
    EXPECT_EQ(rows()[0]->getNameLabel()->textFormat(), Qt::PlainText);

    const auto placeholder = builder.implantFamily(QStringLiteral("Implant %1"), Point(0, 0, 0));
    const auto screw = builder.fixationFamily(QStringLiteral("B %2"), Point(5, 0, 0));
    add(placeholder.implant, screw.fixationScrew);
    EXPECT_EQ(rows()[1]->getName(), QStringLiteral("Implant %1 is too close to B %2"));

    const auto spaced =
        builder.implantFamily(QStringLiteral("<i>x</i>  &\u00a0%2 <img src=\"/tmp/x.png\">"), Point(0, 0, 0));
    add(spaced.restorativeSpace, screw.restorativeSpace);
    const QLabel* rich = rows()[0]->getNameLabel();
    EXPECT_EQ(rich->textFormat(), Qt::RichText);
    EXPECT_EQ(TestSupport::shownText(rich->text(), Qt::RichText).toStdString(),
              QStringLiteral("Restorative space are collided. Implant <i>x</i>  &\u00a0%2 <img src=\"/tmp/x.png\"> "
                             "and Fixation Screw B %2")
                  .toStdString());
    EXPECT_FALSE(TestSupport::showsPictureOrLink(rich->text(), Qt::RichText));
}

TEST_F(CollisionsListTest, RowsSortByLabelInCodeUnitOrder)
{
    const auto nerve = builder.cylinder("N", 1, 5);
    add(builder.implantFamily("implant 1", Point(0, 0, 0)).implant, nerve);
    add(builder.implantFamily("Implant 2", Point(0, 0, 0)).implant, nerve);
    add(builder.implantFamily("Implant 10", Point(0, 0, 0)).implant, nerve);
    add(builder.implantFamily("Implant 2", Point(0, 0, 0)).implant, nerve);
    EXPECT_EQ(labels(), (std::vector<QString>{"Implant 10 is too close to nerve", "Implant 2 is too close to nerve",
                                              "Implant 2 is too close to nerve", "implant 1 is too close to nerve"}));
    // Equal names keep the order in which they came.
    EXPECT_EQ(rows()[1]->getCollision().lock(), pairs[1].collision);
    EXPECT_EQ(rows()[2]->getCollision().lock(), pairs[3].collision);
}

TEST_F(CollisionsListTest, RowButtonsAndTheGroupButtonFollowOneAnother)
{
    const auto nerve = builder.cylinder("N", 1, 5);
    const CollidingPair first = add(builder.implantFamily("A", Point(0, 0, 0)).implant, nerve);
    const CollidingPair second = add(builder.implantFamily("B", Point(0, 0, 0)).implant, nerve);
    QToolButton* groupButton = group->getVisibilityButton();
    EXPECT_TRUE(groupButton->isEnabled());
    EXPECT_TRUE(groupButton->isChecked());
    EXPECT_TRUE(group->isHighlighted());
    EXPECT_FALSE(group->getTitleButton()->icon().isNull());
    EXPECT_FALSE(noItemsShown());

    rows()[0]->getVisibilityButton()->click();
    EXPECT_FALSE(first.collision->isVisible());
    EXPECT_TRUE(second.collision->isVisible());
    EXPECT_FALSE(groupButton->isChecked());
    rows()[0]->getVisibilityButton()->click();
    EXPECT_TRUE(first.collision->isVisible());
    EXPECT_TRUE(groupButton->isChecked());

    groupButton->click();
    EXPECT_FALSE(first.collision->isVisible());
    EXPECT_FALSE(second.collision->isVisible());
    EXPECT_FALSE(rows()[0]->getVisibilityButton()->isChecked());
    EXPECT_FALSE(rows()[1]->getVisibilityButton()->isChecked());
    groupButton->click();
    EXPECT_TRUE(first.collision->isVisible());
    EXPECT_TRUE(second.collision->isVisible());

    // A programmatic change of the group's button does not reach the rows.
    groupButton->setChecked(false);
    EXPECT_TRUE(first.collision->isVisible());
    groupButton->setChecked(true);

    // Hidden elsewhere: the row follows.
    second.collision->setVisible(false);
    EXPECT_FALSE(rows()[1]->getVisibilityButton()->isChecked());
    EXPECT_FALSE(groupButton->isChecked());

    // A new row checks the group's button although one row is still unchecked.
    add(builder.implantFamily("C", Point(0, 0, 0)).implant, nerve);
    EXPECT_TRUE(groupButton->isChecked());
    EXPECT_FALSE(rows()[1]->getVisibilityButton()->isChecked());
}

TEST_F(CollisionsListTest, RemovingTheLastRowEmptiesTheGroup)
{
    const auto nerve = builder.cylinder("N", 1, 5);
    const CollidingPair first = add(builder.implantFamily("A", Point(0, 0, 0)).implant, nerve);
    const CollidingPair second = add(builder.implantFamily("B", Point(0, 0, 0)).implant, nerve);

    controller->onCollisionRemoved(collidingPair(first.first, first.second).collision);
    EXPECT_EQ(rows().size(), 2u) << "an equal collision that is not the row's removes nothing";
    controller->onCollisionRemoved(first.collision);
    EXPECT_EQ(labels(), std::vector<QString>{"B is too close to nerve"});
    EXPECT_TRUE(group->getVisibilityButton()->isEnabled());
    EXPECT_TRUE(group->isHighlighted());

    controller->onCollisionRemoved(second.collision);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(group->getVisibilityButton()->isEnabled());
    EXPECT_FALSE(group->getVisibilityButton()->isChecked());
    EXPECT_FALSE(group->isHighlighted());
    EXPECT_TRUE(group->getTitleButton()->icon().isNull());
    EXPECT_TRUE(noItemsShown());
}

TEST_F(CollisionsListTest, TheMouseHoversAndAPressSelectsTheScrew)
{
    const auto family = builder.implantFamily("A", Point(0, 0, 0));
    const auto nerve = builder.cylinder("N", 1, 5);
    ASSERT_TRUE(TestViews::DocumentBuilder::add(document(), {family.implant, nerve}));
    const CollidingPair pair = add(nerve, family.implant);
    SidePanelCollisionWidget* row = rows()[0];

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(pair.collision->isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(pair.collision->isHovered());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &press);
    EXPECT_TRUE(selection().getSelectionIndex().contains(std::shared_ptr<Model::Dom::Object>(family.implant)));
}

TEST_F(CollisionsListTest, TheControllerTakesItsGroupAlongAndOutlivesThePanel)
{
    add(builder.implantFamily("A", Point(0, 0, 0)).implant, builder.cylinder("N", 1, 5));
    QPointer<SidePanelGroupWidget> guarded(group);
    controller.reset();
    EXPECT_TRUE(guarded.isNull());
    EXPECT_TRUE(panel->getGroups().isEmpty() ||
                panel->getGroups().first()->objectName() != QStringLiteral("collisions_group"));

    controller = std::make_unique<SidePanelCollisionsController>(panel.get());
    group = panel->findChild<SidePanelGroupWidget*>(QStringLiteral("collisions_group"));
    add(builder.implantFamily("B", Point(0, 0, 0)).implant, builder.cylinder("M", 1, 5));
    // The main window went first: nothing is left to remove.
    panel.reset();
    controller->onCollisionAdded(pairs.back().collision);
    controller->onCollisionRemoved(pairs.back().collision);
    controller.reset();
}

} // namespace
} // namespace ClearanceTest

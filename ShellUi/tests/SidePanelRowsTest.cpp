/*
 * Checks three side panel row widgets from outside, through getters, Qt properties, signals and
 * child labels found by object name. The rows are built on the stack with a null parent, so no
 * group or panel takes part. Composed descriptions go through TestSupport::shownText, so the
 * expectations name what a reader sees and not the markup behind it. Events are sent directly and
 * take effect before sendEvent returns, while the test of the label's height has to show the row
 * and run the event loop before it measures.
 */
#include "ShellUi/SidePanel/SidePanelImplantWidget.h"
#include "ShellUi/SidePanel/SidePanelItemWidget.h"
#include "ShellUi/SidePanel/SidePanelMeasurementWidget.h"

#include "testsupport/ShownText.h"

#include <QApplication>
#include <QChar>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ShellUi::SidePanelImplantWidget;
using ShellUi::SidePanelItemWidget;
using ShellUi::SidePanelMeasurementWidget;

TEST(SidePanelItemWidget, StatesSignalOnlyOnAChange)
{
    SidePanelItemWidget row(nullptr);
    EXPECT_TRUE(row.isHidden()) << "created hidden; the group shows it";
    QSignalSpy selection(&row, &SidePanelItemWidget::selectionChanged);
    QSignalSpy highlighting(&row, &SidePanelItemWidget::highlightingChanged);

    // Both states start out false, so these calls change nothing. Counts cannot be negative, so a
    // sum of 0 covers both spies.
    row.setSelected(false);
    row.setHighlighted(false);
    EXPECT_EQ(selection.count() + highlighting.count(), 0) << "the present values";

    row.setSelected(true);
    row.setSelected(true);
    row.setHighlighted(true);
    // One signal for two calls shows that the repeated value was dropped. It is an ASSERT because
    // first() on an empty spy is not allowed.
    ASSERT_EQ(selection.count(), 1);
    EXPECT_TRUE(selection.first().first().toBool());
    ASSERT_EQ(highlighting.count(), 1);
    EXPECT_TRUE(row.property("is_selected").toBool());
    EXPECT_TRUE(row.property("is_highlighted").toBool());

    // A write through the property has to behave like the setter: the count goes from 1 to 2 and
    // the getter sees the new value.
    row.setProperty("is_selected", false);
    EXPECT_EQ(selection.count(), 2);
    EXPECT_FALSE(row.isSelected());
}

TEST(SidePanelItemWidget, MouseEventsBecomeSignalsWithoutChangingTheStates)
{
    SidePanelItemWidget row(nullptr);
    QSignalSpy entered(&row, &SidePanelItemWidget::mouseEnter);
    QSignalSpy left(&row, &SidePanelItemWidget::mouseLeave);
    QSignalSpy pressed(&row, &SidePanelItemWidget::mousePressed);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&row, &enter);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&row, &press);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);

    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(left.count(), 1);
    // Enter and press leave both states alone. The row only reports the mouse, and selecting or
    // highlighting it is up to the receiver of the signals.
    EXPECT_FALSE(row.isSelected());
    EXPECT_FALSE(row.isHighlighted());
}

// What the description label shows.
QString shownDescription(const SidePanelImplantWidget& row)
{
    // The row must have a child label of this object name. The text format goes along because the
    // same string reads differently as plain and as rich text.
    const auto* label = row.findChild<QLabel*>(QStringLiteral("description"));
    return TestSupport::shownText(label->text(), label->textFormat());
}

TEST(SidePanelImplantWidget, DescriptionComposesProductDataDimensionsAndTheGivenDescription)
{
    struct Case
    {
        const char* what;
        const char* productLine;
        const char* description;
        QString shown;
    };
    // Lines end with U+2028; the template's run of spaces before "L:" shows as one.
    const QString dimensions = QString::fromUtf8("P-1 Ø 4.1 mm L: 10 mm");
    // Begins with a separator because it is appended to the dimensions. Without a description the
    // text therefore ends at "10 mm", with no empty last line.
    const QString abutment = QStringLiteral("\u2028Abutment\u2028Abut Maker\u2028AB-2");
    // An empty product line takes its line break with it: "Maker" is then followed directly by the
    // dimensions. In the last case the product line itself holds %1, which chained QString::arg
    // calls would fill with a later value, so the data must not be scanned for placeholders once
    // inserted.
    const Case cases[] = {
        {"product line and abutment", "Line A", "<b>Abutment</b><br/>Abut Maker<br/>AB-2",
         QStringLiteral("Maker\u2028Line A\u2028") + dimensions + abutment},
        {"no product line", "", "<b>Abutment</b><br/>Abut Maker<br/>AB-2",
         QStringLiteral("Maker\u2028") + dimensions + abutment},
        {"no description", "Line A", "", QStringLiteral("Maker\u2028Line A\u2028") + dimensions},
        {"neither", "", "", QStringLiteral("Maker\u2028") + dimensions},
        {"a placeholder inside a datum stays text", "50%1 off", "",
         QStringLiteral("Maker\u202850%1 off\u2028") + dimensions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SidePanelImplantWidget row(QStringLiteral("Implant 1"), QStringLiteral("Maker"),
                                   QString::fromUtf8(c.productLine), QStringLiteral("P-1"), QStringLiteral("4.1"),
                                   QStringLiteral("10"), QString::fromUtf8(c.description), {}, nullptr);
        EXPECT_EQ(shownDescription(row).toStdString(), c.shown.toStdString());
        // Label, getter and property give the same string, markup included, so comparing
        // descriptions compares what the label is given.
        EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("description"))->text(), row.getDescription());
        EXPECT_EQ(row.property("description").toString(), row.getDescription());
    }
}

// Product data and names from a planning file are text: markup in them is shown, not obeyed, and their white space
// stays as it is.
TEST(SidePanelImplantWidget, NamesAndProductDataShowAsTheyAre)
{
    // The entity case has to come out still spelled as an entity, not as a bare ampersand. The
    // white space case holds double spaces, a no-break space and a tab, since rich text normally
    // folds runs of blanks into one.
    const struct
    {
        const char* what;
        QString manufacturer;
        QString productLine;
        QString productNumber;
    } cases[] = {
        {"markup", QStringLiteral("A&B <b>Maker</b>"), QStringLiteral("<img src=\"x.png\"><a href=\"y\">z</a>"),
         QStringLiteral("P<1>")},
        {"entities and quotes", QStringLiteral("A &amp; B"), QStringLiteral("\"Line\" &lt;"), QStringLiteral("P&1")},
        {"white space", QStringLiteral(" Maker  Two\u00a0GmbH\tX "), QStringLiteral("Line   A"),
         QStringLiteral("P  1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SidePanelImplantWidget row(QStringLiteral("<i>Implant</i>  1"), c.manufacturer, c.productLine, c.productNumber,
                                   QStringLiteral("4.1"), QStringLiteral("10"), QString(), {}, nullptr);
        // The expected text is built from the raw input without escaping, because the reader has
        // to see just those characters.
        EXPECT_EQ(shownDescription(row).toStdString(),
                  (c.manufacturer + QChar(QChar::LineSeparator) + c.productLine + QChar(QChar::LineSeparator) +
                   c.productNumber + QString::fromUtf8(" Ø 4.1 mm L: 10 mm"))
                      .toStdString());
        const auto* description = row.findChild<QLabel*>(QStringLiteral("description"));
        // Checked apart from the characters, because a rich text label can also hold a picture or
        // a link.
        EXPECT_FALSE(TestSupport::showsPictureOrLink(description->text(), description->textFormat()));
        auto* name = row.findChild<QLabel*>(QStringLiteral("name"));
        // The name needs no escaping: as plain text the label holds it raw, with its tags and its
        // double space.
        EXPECT_EQ(name->text(), QStringLiteral("<i>Implant</i>  1"));
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
    }

    // The format alone is checked here. Plain text is enough for the tags to be drawn as typed,
    // whereas QLabel's default of Qt::AutoText may take such a string for rich text.
    SidePanelMeasurementWidget measurement(1.0, QStringLiteral("<b>Nerve</b>"), {}, nullptr);
    EXPECT_EQ(measurement.findChild<QLabel*>(QStringLiteral("length_label"))->textFormat(), Qt::PlainText);
}

TEST(SidePanelImplantWidget, KeepsItsTextsAndShowsTheName)
{
    // The leading arguments are all strings, so swapped ones still compile. Their order is name,
    // manufacturer, product line, product number, diameter, length and description, followed by
    // the object and the parent.
    SidePanelImplantWidget row(QStringLiteral("Implant 36"), QStringLiteral("Maker"), QStringLiteral("Line A"),
                               QStringLiteral("P-1"), QStringLiteral("3.5"), QStringLiteral("11.5"), QString(), {},
                               nullptr);
    EXPECT_EQ(row.getName(), QStringLiteral("Implant 36"));
    EXPECT_EQ(row.getDiameter(), QStringLiteral("3.5"));
    EXPECT_EQ(row.getLength(), QStringLiteral("11.5"));
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("name"))->text(), QStringLiteral("Implant 36"));
    EXPECT_EQ(row.objectName(), QStringLiteral("SidePanelImplantWidget"));
    EXPECT_EQ(row.getChangeButton()->text(), QStringLiteral("Change implant"));
    EXPECT_TRUE(row.getVisibilityButton()->isChecked());
    // The properties hand out the same buttons as the getters. A property of a type that does not
    // convert to a QWidget pointer would give null here and fail the comparison.
    EXPECT_EQ(row.property("visibility_button").value<QWidget*>(), row.getVisibilityButton());
    EXPECT_EQ(row.property("change_button").value<QWidget*>(), row.getChangeButton());

    SidePanelImplantWidget otherLine(QStringLiteral("Implant 36"), QStringLiteral("Maker"), QStringLiteral("Line B"),
                                     QStringLiteral("P-1"), QStringLiteral("3.5"), QStringLiteral("11.5"), QString(),
                                     {}, nullptr);
    EXPECT_NE(row.getDescription(), otherLine.getDescription()) << "rows differing in the product line differ";
}

TEST(SidePanelImplantWidget, ObjectIsNullOnceGone)
{
    // The shared pointer is the only owner. Both rows must notice the end of the object and return
    // null from then on, not a dangling pointer.
    auto object = std::make_shared<QObject>();
    SidePanelImplantWidget implantRow(QStringLiteral("I"), {}, {}, {}, {}, {}, {}, object, nullptr);
    SidePanelMeasurementWidget measurementRow(2.5, QStringLiteral("M"), object, nullptr);
    EXPECT_EQ(implantRow.getObject(), object.get());
    EXPECT_EQ(measurementRow.property("object").value<QObject*>(), object.get());
    EXPECT_EQ(object.use_count(), 1) << "the rows do not keep it";
    object.reset();
    EXPECT_EQ(implantRow.getObject(), nullptr);
    EXPECT_EQ(measurementRow.getObject(), nullptr);
}

TEST(SidePanelImplantWidget, DescriptionLabelIsExactlyAsHighAsItsWrappedText)
{
    // The long names wrap differently at the two widths. heightForWidth() gives the height the
    // wrapped text needs at the label's real width, and the label must have just that, with no
    // spare space and no line cut off.
    SidePanelImplantWidget row(QStringLiteral("Implant 1"), QStringLiteral("A manufacturer with a long name"),
                               QStringLiteral("A product line with a long name as well"), QStringLiteral("P-1"),
                               QStringLiteral("4.1"), QStringLiteral("10"),
                               QStringLiteral("<b>Abutment</b><br/>Maker<br/>Line<br/>AB-2"), {}, nullptr);
    auto* label = row.findChild<QLabel*>(QStringLiteral("description"));
    for (int width : {400, 180}) {
        row.resize(width, 200);
        row.show();
        // The layout gives the label its final size only when events have been handled, so
        // measuring straight after resize() could read an old height.
        QApplication::processEvents();
        EXPECT_EQ(label->height(), label->heightForWidth(label->width())) << "width " << width;
        EXPECT_EQ(label->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }
    // Taken at the loop's last width, 180. Widening again must lower the label, which fails if a
    // height set for the narrow width sticks.
    const int narrowHeight = label->height();
    row.resize(400, 200);
    QApplication::processEvents();
    EXPECT_LT(label->height(), narrowHeight) << "fewer wrapped lines when wider";
}

TEST(SidePanelMeasurementWidget, ShowsTheNameAndKeepsTheLengthForOrdering)
{
    SidePanelMeasurementWidget row(12.345, QStringLiteral("Measurement 3"), {}, nullptr);
    // The label shows the name, in spite of its object name. The length of 12.345 is kept
    // unrounded as a number and read through the getter.
    EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("length_label"))->text(), QStringLiteral("Measurement 3"));
    EXPECT_DOUBLE_EQ(row.getLength(), 12.345);
    EXPECT_EQ(row.getName(), QStringLiteral("Measurement 3"));
    // Height and minimum height agree, so a layout cannot squeeze the row below 34 pixels.
    EXPECT_EQ(row.height(), 34);
    EXPECT_EQ(row.minimumHeight(), 34);
    // Removing is a single action and needs no checked state, while the visibility button holds a
    // state and starts out checked.
    EXPECT_FALSE(row.getRemoveButton()->isCheckable());
    EXPECT_TRUE(row.getVisibilityButton()->isChecked());
    EXPECT_EQ(row.getRemoveButton()->toolTip(), QStringLiteral("Remove the measurement"));
    EXPECT_EQ(row.getVisibilityButton()->toolTip(), QStringLiteral("Show or hide the measurement"));
    EXPECT_EQ(row.property("remove_button").value<QWidget*>(), row.getRemoveButton());
}

} // namespace

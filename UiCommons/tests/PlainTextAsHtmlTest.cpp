#include "UiCommons/PlainTextAsHtml.h"

#include "testsupport/ShownText.h"

#include <QChar>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

namespace {

// Names as a planning, a file system or the online service may give them.
const struct
{
    const char* what;
    QString text;
} outside_texts[] = {
    {"a tag that would bold the rest", QStringLiteral("<b>x")},
    {"a comment that would hide the rest", QStringLiteral("<i>removed</i><!-- the rest")},
    {"a picture", QStringLiteral("<img src=\"/dev/zero\">")},
    {"a link", QStringLiteral("<a href=\"x\">y</a>")},
    {"entities", QStringLiteral("&amp; &lt;b&gt; &#65;")},
    {"only an ampersand", QStringLiteral("A & B")},
    {"only quotes", QStringLiteral("Implant \"35\" 'x'")},
    {"runs of spaces and a tab, at the ends too", QStringLiteral("  a  b   c\td  ")},
    {"a no-break space", QStringLiteral("a\u00a0b")},
    {"nothing", QString()},
};

// Alone (a tooltip, a label of automatic format) and in a place of a rich template, the text shows as it is, and no
// picture or link comes of it.
TEST(PlainTextAsHtml, AnOutsideTextShowsAsItIsAloneAndInARichTemplate)
{
    for (const auto& c : outside_texts) {
        SCOPED_TRACE(c.what);
        const QString html = UiCommons::plainTextAsHtml(c.text);
        EXPECT_TRUE(Qt::mightBeRichText(html)) << "read as rich text where the format is automatic";
        EXPECT_EQ(TestSupport::shownText(html).toStdString(), c.text.toStdString());
        EXPECT_FALSE(TestSupport::showsPictureOrLink(html));

        const QString filled = QStringLiteral("Order <font color=\"#233f7a\">%1</font> opens").arg(html);
        EXPECT_EQ(TestSupport::shownText(filled, Qt::RichText).toStdString(),
                  (QStringLiteral("Order ") + c.text + QStringLiteral(" opens")).toStdString())
            << "inline: no break around it";
        EXPECT_FALSE(TestSupport::showsPictureOrLink(filled, Qt::RichText));
        // The template's own markup still applies to the text in its place.
        QTextDocument document;
        document.setHtml(QStringLiteral("<font color=\"#233f7a\">%1</font>").arg(html));
        for (QTextBlock::iterator part = document.begin().begin(); !part.atEnd(); ++part)
            EXPECT_EQ(part.fragment().charFormat().foreground().color(), QColor(0x23, 0x3f, 0x7a));
    }
}

// Line feeds break as Qt::convertFromPlainText makes them break: one ends a line (U+2028), two end a paragraph
// (U+2029), each further one adds an empty line between the paragraphs; in a template's place too.
TEST(PlainTextAsHtml, LineFeedsBreakAsConvertFromPlainTextMakesThemBreak)
{
    for (const QString& text : {QStringLiteral("a\nb"), QStringLiteral("a\n\nb"), QStringLiteral("a\n\n\nb"),
                                QStringLiteral("a\n\n\n\nb"), QStringLiteral("\na\nb\n\nc\n")}) {
        SCOPED_TRACE(text.toStdString());
        const QString converted = TestSupport::shownText(Qt::convertFromPlainText(text), Qt::RichText);
        EXPECT_EQ(TestSupport::shownText(UiCommons::plainTextAsHtml(text)).toStdString(), converted.toStdString());
        EXPECT_EQ(
            TestSupport::shownText(QStringLiteral("<b>x</b>%1y").arg(UiCommons::plainTextAsHtml(text)), Qt::RichText)
                .toStdString(),
            (QStringLiteral("x") + converted + QStringLiteral("y")).toStdString());
    }
}

// A tooltip shows the text as a plain one does: its lines as they are, neither markup obeyed nor a short text wrapped
// into a narrow block, as Qt wraps rich tooltips.
TEST(PlainTextAsHtml, ATooltipShowsTheTextLineForLineAsAPlainOneDoes)
{
    for (const QString& text : {QStringLiteral("Undo hide \"Implant 46\""),
                                QStringLiteral("Undo hide \"<b>Implant</b>  46 &amp; <img src=\"x.png\">\""),
                                QStringLiteral("Redo\nhide \"a  b\"")}) {
        SCOPED_TRACE(text.toStdString());
        const QString tip = UiCommons::plainTextAsToolTip(text);
        EXPECT_EQ(TestSupport::shownText(tip).replace(QChar::LineSeparator, QLatin1Char('\n')).toStdString(),
                  text.toStdString());
        EXPECT_FALSE(TestSupport::showsPictureOrLink(tip));
        // As Qt's tooltip lays out its label: wrapped where the text is rich.
        QLabel rich;
        rich.setWordWrap(Qt::mightBeRichText(tip));
        rich.setText(tip);
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setText(text);
        EXPECT_EQ(rich.sizeHint().width(), plain.sizeHint().width());
        EXPECT_EQ(rich.sizeHint().height(), plain.sizeHint().height()) << "as many lines";
    }
}

} // namespace

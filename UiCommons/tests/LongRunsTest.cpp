#include "UiCommons/internal/LongRuns.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Only a run wider than the line gets breaks, after each of its characters; a character made of several code points
// (a surrogate pair, a letter with a combining accent) stays whole, and so do the tags and entities of rich text.
// Removing the breaks gives back the text.
TEST(LongRuns, OnlyRunsWiderThanTheLineBreakBetweenTheirCharacters)
{
    const QChar zeroWidthSpace(0x200b);
    // Letters with a combining accent, and letters beyond the basic plane (mathematical bold capital A).
    QStringList severalCodePoints;
    for (int i = 0; i < 20; ++i)
        severalCodePoints << QStringLiteral("e\u0301") << QStringLiteral("\U0001D400");
    const struct
    {
        const char* what;
        QString text;
        bool richText;
        // The text with a break wherever '|' stands; null: unchanged.
        QString broken;
    } cases[] = {
        {"words that fit", QStringLiteral("The planning cannot be opened now, please try again."), false, QString()},
        {"a run that fits, joined by non-breaking spaces",
         QStringLiteral("Please <a href='x'>contact&nbsp;our&nbsp;support&nbsp;team</a>."), true, QString()},
        {"a long plain run", QStringLiteral("Ab_cd_ef_gh_ij_kl_mn_op_qr_st_uv_wx_yz_0123456789 is open."), false,
         QStringLiteral(
             "A|b|_|c|d|_|e|f|_|g|h|_|i|j|_|k|l|_|m|n|_|o|p|_|q|r|_|s|t|_|u|v|_|w|x|_|y|z|_|0|1|2|3|4|5|6|7|8|9 "
             "is open.")},
        {"a long run in rich text, with tags and entities",
         QStringLiteral(
             "<p>File <b class=\"a>b\">Ab_cd_ef_gh_ij_kl_mn_op_qr&amp;st_uv_wx_yz_01234567&#x2011;89</b>.</p>"),
         true,
         QStringLiteral(
             "<p>File <b "
             "class=\"a>b\">A|b|_|c|d|_|e|f|_|g|h|_|i|j|_|k|l|_|m|n|_|o|p|_|q|r|&amp;|s|t|_|u|v|_|w|x|_|y|z|_|"
             "0|1|2|3|4|5|6|7|&#x2011;|8|9</b>.</p>")},
        {"characters of several code points", severalCodePoints.join(QString()), false,
         severalCodePoints.join(QLatin1Char('|'))},
    };
    const QFontMetricsF metrics{QFont()};
    // About 30 average characters.
    const qreal lineWidth = metrics.averageCharWidth() * 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString broken = UiCommons::internal::breakLongRuns(c.text, c.richText, metrics, lineWidth);
        // Breaks shown as '|'.
        EXPECT_EQ(QString(broken).replace(zeroWidthSpace, QLatin1Char('|')).toStdString(),
                  (c.broken.isNull() ? c.text : c.broken).toStdString());
        EXPECT_EQ(QString(broken).remove(zeroWidthSpace), c.text);
    }
}

#include "UiCommons/PlainTextAsHtml.h"

#include <QChar>
#include <QString>

namespace UiCommons {

QString plainTextAsHtml(const QString& text)
{
    // Within a span of its own white space, a raw line feed ends the paragraph and <br> a line.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap;\">");
    int at = 0;
    while (at < text.size()) {
        int feeds = 0;
        for (; at < text.size() && text.at(at) == QLatin1Char('\n'); ++at)
            ++feeds;
        if (feeds == 1)
            html += QStringLiteral("<br>");
        else if (feeds > 1)
            html += QLatin1Char('\n') + QStringLiteral("<br>").repeated(feeds - 2) +
                    (feeds > 2 ? QStringLiteral("\n") : QString());
        const int feed = text.indexOf(QLatin1Char('\n'), at);
        const int end = feed < 0 ? text.size() : feed;
        html += text.mid(at, end - at).toHtmlEscaped();
        at = end;
    }
    return html + QStringLiteral("</span>");
}

QString plainTextAsToolTip(const QString& text)
{
    return QStringLiteral("<p style=\"white-space: pre;\">") + plainTextAsHtml(text) + QStringLiteral("</p>");
}

} // namespace UiCommons

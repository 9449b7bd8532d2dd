/*
 * Works out the characters that a label, a tooltip or a button shows, so that they can be compared
 * as plain strings. The functions taking a text with its format load it into a QTextDocument
 * through fill, then read its raw text or walk its fragments. A button's caption is worked out by
 * a scan of its own, without a document.
 */
#include "testsupport/ShownText.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

namespace TestSupport {

namespace {

void fill(QTextDocument& document, const QString& text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        document.setHtml(text);
    else
        document.setPlainText(text);
}

} // namespace

QString shownText(const QString& text, Qt::TextFormat format)
{
    QTextDocument document;
    fill(document, text, format);
    return document.toRawText();
}

QString shownCaption(const QString& buttonText)
{
    QString shown;
    for (int at = 0; at < buttonText.size(); ++at) {
        // "Save && &Quit" gives "Save & Quit". The ++at takes the second ampersand of a pair with
        // the first, so "&&&" gives one "&".
        if (buttonText.at(at) != QLatin1Char('&'))
            shown += buttonText.at(at);
        else if (at + 1 < buttonText.size() && buttonText.at(at + 1) == QLatin1Char('&'))
            shown += buttonText.at(++at);
    }
    return shown;
}

bool holdsPictureOrLink(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            if (format.isImageFormat() || format.isAnchor())
                return true;
        }
    }
    return false;
}

bool showsPictureOrLink(const QString& text, Qt::TextFormat format)
{
    QTextDocument document;
    fill(document, text, format);
    return holdsPictureOrLink(document);
}

} // namespace TestSupport

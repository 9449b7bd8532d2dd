/*
 * Lets a text wrap inside words wider than a line by inserting zero-width spaces between their
 * graphemes. The source is first reduced to the characters a reader sees, each tied to a source
 * index, so that widths are measured on the shown text while breaks land in the source, outside
 * tags and entities. The shown text is then cut at its line-break opportunities, and each piece
 * too wide for the line adds ascending source indices. A final pass copies the source and inserts
 * a break at each index.
 */
#include "UiCommons/internal/LongRuns.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <vector>

namespace UiCommons {
namespace internal {

namespace {

const QChar ZeroWidthSpace(0x200b);

// What a reader sees of a text, each character with the index in the source just past it.
struct ShownCharacters
{
    QString text;
    // One entry per UTF-16 unit of the text, so both must grow together; -1 marks a tag, which
    // offers no place for a break.
    std::vector<int> sourceEnd;

    void append(QChar character, int end)
    {
        text.append(character);
        sourceEnd.push_back(end);
    }
};

// The character of an entity's name (without '&' and ';'); an unknown name reads as a letter, part of a word.
QString entityCharacters(const QString& name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
        bool ok = false;
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, a failed parse or a number past the last Unicode code point falls through to the
        // letter below. "#x41" is read as hexadecimal 41 and gives "A".
        if (ok && code > 0 && code <= 0x10ffff)
            return QString::fromUcs4(&code, 1);
    }
    static const struct
    {
        const char* name;
        char16_t character;
    } known[] = {{"nbsp", 0x00a0}, {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}};
    for (const auto& entity : known) {
        if (name == QLatin1String(entity.name))
            return QString(QChar(entity.character));
    }
    return QStringLiteral("x");
}

ShownCharacters shownCharacters(const QString& text, bool richText)
{
    ShownCharacters shown;
    const int size = text.size();
    for (int i = 0; i < size;) {
        const QChar character = text.at(i);
        if (richText && character == QLatin1Char('<')) {
            int end = i + 1;
            QChar quote;
            // A ">" within a quoted attribute value does not end the tag.
            for (; end < size && (!quote.isNull() || text.at(end) != QLatin1Char('>')); ++end) {
                const QChar inside = text.at(end);
                if (inside == quote)
                    quote = QChar();
                else if (quote.isNull() && (inside == QLatin1Char('"') || inside == QLatin1Char('\'')))
                    quote = inside;
            }
            // A "<" that is never closed falls through and counts as an ordinary character.
            if (end < size) {
                shown.append(QLatin1Char('\n'), -1);
                i = end + 1;
                continue;
            }
        } else if (richText && character == QLatin1Char('&')) {
            int end = i + 1;
            // The name may have up to 32 characters, which bounds the search after a lone
            // ampersand.
            while (end < size && end - i <= 32 &&
                   (text.at(end).isLetterOrNumber() || (end == i + 1 && text.at(end) == QLatin1Char('#'))))
                ++end;
            if (end < size && end > i + 1 && text.at(end) == QLatin1Char(';')) {
                // Every unit of the entity ends past its semicolon: in "a&amp;b" the ends are 1, 6
                // and 7, so a break cannot split the entity.
                for (const QChar decoded : entityCharacters(text.mid(i + 1, end - i - 1)))
                    shown.append(decoded, end + 1);
                i = end + 1;
                continue;
            }
        }
        shown.append(character, i + 1);
        ++i;
    }
    return shown;
}

bool endsRun(QChar character)
{
    return character.isSpace() || character == ZeroWidthSpace;
}

// Adds the source indices after the characters of the run that starts at `start`, if it is wider than the line.
void addBreaks(const ShownCharacters& shown, int start, const QString& run, const QFontMetricsF& metrics,
               qreal lineWidth, std::vector<int>& breaks)
{
    if (run.isEmpty() || metrics.horizontalAdvance(run) <= lineWidth)
        return;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run);
    // The end of the run gets no break, since the line can already break there. In plain text,
    // "abcd" starting at index 5 gives 6, 7 and 8.
    for (int boundary = graphemes.toNextBoundary(); boundary != -1 && boundary < run.size();
         boundary = graphemes.toNextBoundary()) {
        const int sourceEnd = shown.sourceEnd[static_cast<std::size_t>(start + boundary - 1)];
        // The strict comparison keeps the indices ascending and free of duplicates, which the
        // copying in breakLongRuns relies on.
        if (sourceEnd >= 0 && (breaks.empty() || breaks.back() < sourceEnd))
            breaks.push_back(sourceEnd);
    }
}

} // namespace

QChar longRunBreak()
{
    return ZeroWidthSpace;
}

QString breakLongRuns(const QString& text, bool richText, const QFontMetricsF& metrics, qreal lineWidth)
{
    const ShownCharacters shown = shownCharacters(text, richText);

    // The source indices after which a break goes, ascending.
    std::vector<int> breaks;
    {
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown.text);
        int start = 0;
        for (int next = lines.toNextBoundary(); next != -1; start = next, next = lines.toNextBoundary()) {
            // Qt's line breaker may join a hard break to the punctuation after it.
            for (int pieceStart = start; pieceStart < next;) {
                int pieceEnd = shown.text.indexOf(QLatin1Char('\n'), pieceStart);
                pieceEnd = pieceEnd < 0 || pieceEnd > next ? next : pieceEnd;
                int end = pieceEnd;
                // White space at the end does not count towards the width; a no-break space inside
                // the run does.
                while (end > pieceStart && endsRun(shown.text.at(end - 1)))
                    --end;
                addBreaks(shown, pieceStart, shown.text.mid(pieceStart, end - pieceStart), metrics, lineWidth, breaks);
                pieceStart = pieceEnd + 1;
            }
        }
    }

    // Without a run that is too wide, the text comes back unchanged.
    if (breaks.empty())
        return text;
    QString broken;
    broken.reserve(text.size() + static_cast<int>(breaks.size()));
    int copied = 0;
    for (const int at : breaks) {
        broken.append(text.midRef(copied, at - copied));
        broken.append(ZeroWidthSpace);
        copied = at;
    }
    broken.append(text.midRef(copied));
    return broken;
}

} // namespace internal
} // namespace UiCommons

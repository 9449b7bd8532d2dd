#pragma once

#include <QString>
#include <Qt>

class QTextDocument;

namespace TestSupport {

// What a label or a tooltip given the text in the format shows: the characters of the document that Qt lays out for
// it, Qt::AutoText deciding by Qt::mightBeRichText as they do; a line's end within a paragraph is U+2028, one between
// paragraphs U+2029, a no-break space stays one. Nothing is laid out, so no picture the text names is loaded.
QString shownText(const QString& text, Qt::TextFormat format = Qt::AutoText);

// What a button shows of its text: "&&" as "&"; a lone "&", which makes the next character the button's shortcut,
// shows nothing.
QString shownCaption(const QString& buttonText);

// Whether the document holds a picture or a link anywhere.
bool holdsPictureOrLink(const QTextDocument& document);
// The same for the document that a label or a tooltip makes of the text, as above.
bool showsPictureOrLink(const QString& text, Qt::TextFormat format = Qt::AutoText);

} // namespace TestSupport

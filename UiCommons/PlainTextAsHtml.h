#pragma once

#include "UiCommonsExport.h"

#include <QString>

namespace UiCommons {

// A text from outside the program (a file's name, a name stored in a planning, an id from the online service) as HTML
// that shows it as it is wherever rich text takes it: a tooltip, a label of automatic format, a place in a rich
// template. Every character is escaped, so no tag, entity, picture or link comes of it; its white space stays as it is
// (runs of spaces, a tab, a no-break space, at its ends too) while it still wraps; line feeds break as
// Qt::convertFromPlainText writes them: one ends a line, two end a paragraph, each further one adds an empty line
// between the paragraphs, though without the space that its <p> leaves between paragraphs. The result stands inline, so
// a template takes it for a placeholder without a break around it; on its own it is rich text (Qt::mightBeRichText)
// even where the text is empty.
UICOMMONS_EXPORT QString plainTextAsHtml(const QString& text);

// A tooltip of such a text: plainTextAsHtml, each of its lines on one line of the tooltip, as Qt shows a plain tooltip;
// Qt would wrap rich text even where it is short, into a block of about five to three. A line wider than the screen
// runs past its edge.
UICOMMONS_EXPORT QString plainTextAsToolTip(const QString& text);

} // namespace UiCommons

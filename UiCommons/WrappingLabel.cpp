#include "UiCommons/WrappingLabel.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace UiCommons {

namespace {

// The marks a selection's text holds where a frame (a table, a cell) begins and ends.
const char16_t frameStart = 0xfdd0;
const char16_t frameEnd = 0xfdd1;

// The document's size with its text laid out at the width; its own width comes back after, as QLabel measures its
// document.
QSize measured(QTextDocument& document, qreal textWidth)
{
    // Unheard by the label: its scroll bar would take the range of the text at the measured width, and a label
    // scrolled further down than that range reaches would be back nearer its first line once measured.
    const QSignalBlocker quiet(document.documentLayout());
    const qreal kept = document.textWidth();
    document.setTextWidth(textWidth);
    const QSize size(static_cast<int>(std::ceil(document.idealWidth())),
                     static_cast<int>(std::ceil(document.size().height())));
    document.setTextWidth(kept);
    return size;
}

} // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // As QLabel lays out its document: no margin around the text.
    document()->setDocumentMargin(0);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label));
    // A label never navigates: a link opens outside or is handed on.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (openExternalLinks())
            QDesktopServices::openUrl(link);
        else
            emit linkActivated(link.toString());
    });
}

WrappingLabel::~WrappingLabel() = default;

QString WrappingLabel::text() const
{
    return m_text;
}

void WrappingLabel::setText(const QString& text)
{
    m_text = text;
    fitFontToTabs();
    if (m_format == Qt::RichText || (m_format == Qt::AutoText && Qt::mightBeRichText(text)))
        setHtml(text);
    else
        setPlainText(text);
    updateGeometry();
    placeVertically();
    updateScrollBar();
}

Qt::TextFormat WrappingLabel::textFormat() const
{
    return m_format;
}

void WrappingLabel::setTextFormat(Qt::TextFormat format)
{
    if (format == m_format)
        return;
    m_format = format;
    setText(m_text);
}

bool WrappingLabel::wordWrap() const
{
    return lineWrapMode() != NoWrap;
}

void WrappingLabel::setWordWrap(bool on)
{
    if (on == wordWrap())
        return;
    setLineWrapMode(on ? WidgetWidth : NoWrap);
    updateGeometry();
    placeVertically();
    updateScrollBar();
}

Qt::Alignment WrappingLabel::textAlignment() const
{
    return m_alignment;
}

void WrappingLabel::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    placeVertically();
}

void WrappingLabel::setScrollable(bool on)
{
    m_scrollable = on;
    if (!on)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateScrollBar();
}

QSize WrappingLabel::sizeHint() const
{
    if (!wordWrap())
        return minimumSizeHint();
    // As wide as the text on one line, up to some 80 characters.
    const int width = std::min(measured(*document(), QWIDGETSIZE_MAX).width(), fontMetrics().averageCharWidth() * 80);
    return QSize(width, measured(*document(), width).height()) + chrome();
}

QSize WrappingLabel::minimumSizeHint() const
{
    const QSize oneLine = measured(*document(), QWIDGETSIZE_MAX);
    if (!wordWrap())
        return oneLine + chrome();
    // Narrower than a few characters, Qt's layout stops breaking a run.
    return QSize(std::min(oneLine.width(), fontMetrics().averageCharWidth() * 4), oneLine.height()) + chrome();
}

bool WrappingLabel::hasHeightForWidth() const
{
    return wordWrap();
}

int WrappingLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return -1;
    return measured(*document(), std::max(width - chrome().width(), 0)).height() + chrome().height();
}

QMimeData* WrappingLabel::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    // QTextEdit's text is the document's plain text, which makes a no-break space a space: the name copied would name
    // another file.
    QString text = cursor.selectedText();
    for (QChar& character : text) {
        const char16_t code = character.unicode();
        if (code == QChar::ParagraphSeparator || code == QChar::LineSeparator || code == frameStart || code == frameEnd)
            character = QLatin1Char('\n');
    }
    auto* data = new QMimeData;
    data->setHtml(cursor.selection().toHtml("utf-8"));
    data->setText(text);
    return data;
}

void WrappingLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll) ||
        (textInteractionFlags() & (Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByKeyboard)))
        QTextBrowser::keyPressEvent(event);
    else
        event->ignore();
}

void WrappingLabel::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    // As QLabel: a selection stays while the window or a menu of it has the focus, not when another widget takes it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.clearSelection();
        setTextCursor(cursor);
    }
}

void WrappingLabel::wheelEvent(QWheelEvent* event)
{
    // Past QTextEdit's handler, which zooms a read-only text on Ctrl: a label's text keeps its size.
    if (m_scrollable)
        QAbstractScrollArea::wheelEvent(event);
    else
        event->ignore();
}

void WrappingLabel::contextMenuEvent(QContextMenuEvent* event)
{
    if (textInteractionFlags() == Qt::NoTextInteraction) {
        event->ignore();
        return;
    }
    QTextBrowser::contextMenuEvent(event);
}

bool WrappingLabel::event(QEvent* event)
{
    // The bar is judged before the scroll area lays the viewport out for the new size: judged after, as the label first
    // showed, a bar that went left the text laid out beside it, its last line hidden and no bar to reach it.
    if (event->type() == QEvent::Resize)
        updateScrollBar();
    return QTextBrowser::event(event);
}

void WrappingLabel::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    placeVertically();
}

void WrappingLabel::changeEvent(QEvent* event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitFontToTabs();
        updateGeometry();
        placeVertically();
        updateScrollBar();
    }
}

QSize WrappingLabel::chrome() const
{
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    return QSize(margins.left() + margins.right() + frame, margins.top() + margins.bottom() + frame);
}

void WrappingLabel::updateScrollBar()
{
    if (!m_scrollable)
        return;
    // Judged by the text at the label's whole width, as heightForWidth measures it. Qt's "as needed" judges the text
    // laid out beside the bar, which keeps the bar, and the text a line too tall for the label, once the label has
    // grown to the height that the text needs without it.
    const int width = wordWrap() ? std::max(this->width() - chrome().width(), 0) : QWIDGETSIZE_MAX;
    const bool needed = measured(*document(), width).height() > height() - chrome().height();
    const Qt::ScrollBarPolicy policy = needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
}

void WrappingLabel::fitFontToTabs()
{
    // Where a line begins within a run of text, Qt draws the line's tabs from the run's start less the run's part on
    // the line before, counted a glyph per character: a ligature or a composed accent there moves every tab after it
    // away from where the line was broken, and the line's end past the label. Unshaped, Latin text has a glyph a
    // character.
    QFont font = this->font();
    if (m_text.contains(QLatin1Char('\t')))
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    if (document()->defaultFont() != font)
        document()->setDefaultFont(font);
}

void WrappingLabel::placeVertically()
{
    int top = 0;
    if (m_alignment & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const int room = contentsRect().height() - static_cast<int>(std::ceil(document()->size().height()));
        top = std::max(m_alignment & Qt::AlignVCenter ? room / 2 : room, 0);
    }
    if (viewportMargins().top() != top)
        setViewportMargins(0, top, 0, 0);
}

} // namespace UiCommons

#pragma once

#include "UiCommonsExport.h"

#include <QTextBrowser>

class QMimeData;
class QTextDocument;

namespace UiCommons {

// A label for a text that may hold a run longer than a line (a file name without spaces): wrapped, the text breaks
// between words and, where a run is wider than the line, anywhere within it, by the text layout alone, so that the
// whole text shows at any width while its characters stay as they are (a selection or a copy of it is the text itself,
// its white space and no-break spaces included).
//
// Otherwise it stands where a QLabel would and acts as one: plain or rich text (Qt::AutoText guesses as QLabel does),
// one line or wrapped (wordWrap), left-aligned and placed vertically as textAlignment says, the size of its text for a
// width, selection by mouse and links as its interaction flags say (a link opens through QDesktopServices where
// openExternalLinks is set, else it is emitted as linkActivated), a selection cleared when the focus leaves for another
// widget, no background of its own, no scrolling (unless made scrollable), no drops; keys other than copying and
// selecting all (unless its flags reach the text by keyboard) and wheel turns go on to its parent. The text is drawn in
// its palette's text colour.
// setText hides QTextEdit's: QTextEdit's editing members are not for its callers. Threads: the user-interface thread.
class UICOMMONS_EXPORT WrappingLabel : public QTextBrowser
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit WrappingLabel(QWidget* parent = nullptr);
    ~WrappingLabel() override;

    QString text() const;
    void setText(const QString& text);
    Qt::TextFormat textFormat() const;
    void setTextFormat(Qt::TextFormat format);
    // Off: one line as long as the text. On by default.
    bool wordWrap() const;
    void setWordWrap(bool on);
    // Only the vertical part counts: top (the default), centred or bottom within the label's height.
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);
    // Off by default. On: a text taller than the label scrolls within it, by a vertical scroll bar that shows while it
    // is needed and by the wheel; a wheel turn past either end still goes on to the parent.
    void setScrollable(bool on);

    QSize sizeHint() const override;
    // Wrapped: a few characters wide, one line high; else the one line.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void linkActivated(const QString& link);

protected:
    // The selected characters as they are (a no-break space stays one), as text and HTML; for copies and X's primary
    // selection.
    QMimeData* createMimeDataFromSelection() const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The room of frame and margins around the text.
    QSize chrome() const;
    // The widget's font for the document, unshaped while the text holds a tab.
    void fitFontToTabs();
    // Puts the text where the alignment says within the viewport's height.
    void placeVertically();
    // A scrollable label's bar: shown while the text at the label's width is taller than the label.
    void updateScrollBar();

    QString m_text;
    Qt::TextFormat m_format = Qt::AutoText;
    Qt::Alignment m_alignment = Qt::AlignTop | Qt::AlignLeft;
    bool m_scrollable = false;
};

} // namespace UiCommons

#pragma once

#include "UiCommonsExport.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace UiCommons {

class WrappingLabel;

// The window every message of the application is shown in: a message box with the system's style sheet, one
// primary button drawn in the accent colour, the system's pictures for the message kinds and a default title per
// kind. It carries the message's id (for usage tracing) and two hooks around the modal loop.
//
// The style is applied at every show, so buttons, default button and icon changed before showing count.
//
// A run of text too long for a line of the box (a file name without a break opportunity) breaks anywhere, so that the
// whole text shows; other text wraps between words. The texts show in labels that lay them out so (WrappingLabel), in
// the places of the message box's own labels, which keep the caller's texts (text(), informativeText()); at every
// show they take the texts, formats and interaction flags of those, and the box is sized for them as the message box
// sizes itself: one line where the box stays within half the screen (at most 500 pixels), else wrapped at that width.
// Texts set while the box shows appear at its next show. A selection or copy of a text is the text as it is.
//
// Only a stroke made while the box is shown answers it from the keyboard: Return, Enter, Space or Escape pressed on
// the box (on its focused button, or on the box itself) and released there does, at the release, what Qt does for the
// key (Return and Enter click the default button, which is the focused one when a button has the focus; Space clicks
// the focused button; Escape the escape button). A release whose press went elsewhere (to the window behind, to a box
// answered before), any press or release that repeats a key held down, flagged by Qt or not (internal::HeldKeys), and
// a press whose release comes after the keyboard focus moved within the box or left it answer nothing; the box takes
// the repeats of a key held on it.
//
// X delivers a repeat as a release and a press with one time stamp, and Qt flags neither when it read the release
// before the press had come. Under X a release of the key pressed on the box that Qt does not flag ends the stroke
// only when the server holds the key up as the release is handled, so a key held on the box answers at its real
// release however fast the server repeats it, a release in the millisecond of its last repeat (bearing that repeat's
// time stamp) included. The server is asked about no other key event. Two strokes of a key made before the first
// one's release is handled answer once, at the second's release; a key let go right after a repeat, before that
// repeat's release is handled, may answer at it, being up by then. Where the server cannot be asked (other platforms,
// an event without the server's key code), a release bearing the time stamp of a repeat's press read before it is
// that repeat's, unless a release of that time stamp came before it, and any other release answers once the key
// events at hand are handled without a press of its key bearing its time stamp: a repeat's press that comes later
// than that is missed, and the box answers at that repeat's release. Everywhere, a release without time stamp (made
// by the program itself) answers at once, and a deliberate press that arrives with a release still waiting lets that
// release answer first, with its own key. Mouse clicks are untouched. Threads: the user-interface thread only.
class UICOMMONS_EXPORT MessageDialog : public QMessageBox
{
    Q_OBJECT

public:
    // Called with the dialog; false from beforeExec cancels showing, false from afterExec turns the answer into -1.
    using Callback = std::function<bool(MessageDialog&)>;

    explicit MessageDialog(QWidget* parent = nullptr);
    // Title: the parent's window title when there is a parent (even an empty one), else the kind's default title.
    MessageDialog(const QString& text, Icon icon, QWidget* parent = nullptr);
    MessageDialog(const QString& title, const QString& text, Icon icon, QWidget* parent = nullptr);
    // The one standard button, made the default button.
    MessageDialog(const QString& title, const QString& text, Icon icon, StandardButton button,
                  QWidget* parent = nullptr);
    MessageDialog(const QString& title, const QString& text, const QString& informativeText, Icon icon,
                  StandardButtons buttons, StandardButton defaultButton, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    ~MessageDialog() override;

    void setId(const QString& id);
    QString getId() const;

    // Replaces both hooks; an empty function clears a hook.
    void setCallbacks(const Callback& beforeExec, const Callback& afterExec);

    // The modal loop between the hooks: -1 when a hook says no, else the message box's result. The clicked button
    // is known to afterExec.
    int exec() override;

    // Style sheets and picture; run at every show.
    void updateStyle();

    // The button that ranks first: the default button, else the one of highest score (standard-button priority
    // plus role priority), the earlier one among equals. Null without buttons.
    QAbstractButton* getPrimaryButton() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Takes the answering keys of the box's buttons before they act on them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An answering key pressed deliberately while the box is shown; key 0: none.
    struct PressedKey
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // The widget the press went to first.
        QPointer<QObject> receiver;
        unsigned long pressedAt = 0;
        // The time stamp of the release that ends the stroke unless a press of the key bearing it follows.
        std::optional<unsigned long> releasedAt;
    };

    // The kind's default title, translated: "Information", "Warning", "Error", "Question", else "Message".
    static QString getDefaultTitle(Icon icon);

    void watchKeys();
    void takeKey(const QKeyEvent& event, QObject* receiver);
    // Answers the stroke whose release is waiting, if one is.
    void answerReleased();
    void answer(const PressedKey& pressed);
    // Puts the stand-ins in the places of the message box's labels, with their texts.
    void showTextsInStandIns();
    void fitToTexts();

    QString m_id;
    QPointer<QAbstractButton> m_styledPrimaryButton;
    Icon m_appliedIcon = NoIcon;
    Callback m_beforeExec;
    Callback m_afterExec;
    PressedKey m_pressed;
    QTimer m_releaseCheck;
    // Children of the box, made at its first show.
    WrappingLabel* m_textLabel = nullptr;
    WrappingLabel* m_informativeLabel = nullptr;
};

} // namespace UiCommons

/*
 * Answers modal dialogs in tests: a repeating timer keeps firing inside the dialog's own event
 * loop, looks for a visible message dialog and hands it to the given action. Create the driver
 * before exec; polling ends when it is destroyed.
 */
#pragma once

#include "UiCommons/MessageDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <functional>

namespace UiCommonsTest {

// Acts on the first visible message dialog as soon as the modal loop shows it, as a user would.
class DialogDriver
{
public:
    using Action = std::function<void(UiCommons::MessageDialog&)>;

    explicit DialogDriver(Action action) : m_action(std::move(action))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    int shownCount() const { return m_shown; }

    static Action clickButton(const QString& text)
    {
        return [text](UiCommons::MessageDialog& dialog) {
            for (QAbstractButton* button : dialog.buttons()) {
                if (button->text() == text) {
                    button->click();
                    return;
                }
            }
            // Without this fallback a missing button would leave exec waiting for good.
            dialog.reject();
        };
    }

private:
    void poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<UiCommons::MessageDialog*>(widget);
            if (dialog && dialog->isVisible()) {
                // Counts polls that found a dialog, so one that stays open is counted, and acted
                // on, again at a later tick.
                ++m_shown;
                m_action(*dialog);
                return;
            }
        }
    }

    Action m_action;
    QTimer m_timer;
    int m_shown = 0;
};

} // namespace UiCommonsTest

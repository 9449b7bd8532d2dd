#pragma once

#include "ShellUiExport.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Core {
class Progress;
}

namespace ShellUi {

class ProgressWidget;

// Binds the progress page to the progress of one operation sequence: the bar follows the status (a negative one
// shows the busy indicator), the details label the description, and Cancel asks the progress to cancel. Building
// it takes the page over (cleared, titled, the bar sized and the progress told the bar's width as its listener
// range); destroying it leaves the page empty with Cancel disabled. A null widget or progress is a broken
// invariant (fatal log and abort).
//
// Threads: GUI thread; the progress may report from any thread (its status arrives queued).
class SHELLUI_EXPORT ProgressWidgetController : public QObject
{
    Q_OBJECT

public:
    ProgressWidgetController(ProgressWidget* widget, std::shared_ptr<Core::Progress> progress, const QString& title,
                             QObject* parent = nullptr);
    ~ProgressWidgetController() override;

    void setProgressLabel(const QString& text);
    // Sizes the bar's range to its width in pixels and makes that the progress's listener range; with
    // resetListenerRange the listener range is set to 1 first.
    void setupProgressRange(bool resetListenerRange);
    std::shared_ptr<Core::Progress> getProgress() const;

private slots:
    void onProgressStatusChanged(int status);
    void onProgressDescriptionChanged(const QString& text);
    void onProgressCanceledFlagChanged(bool canceled);
    void onCancelButtonClicked();

private:
    void resetUi();

    ProgressWidget* m_widget;
    std::shared_ptr<Core::Progress> m_progress;
};

} // namespace ShellUi

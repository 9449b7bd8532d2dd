#pragma once

#include "ViewPanesExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Point.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace Core {
class TaskManager;
}

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {

class GenerateContourTask;

namespace Internal {
class ContourResult;
}

// The contour of one surface in one slice and the task that computes it: on demand, in the thread that asks for
// it (the implant family, painted at once), or in the background on the task manager's workers (queued at every
// invalidation). The contour is empty after an invalidation until it is computed again.
//
// Threads: GUI thread only; the background task runs elsewhere and reaches the contour through its own guard.
class VIEWPANES_EXPORT ContourProvider : public QObject
{
    Q_OBJECT

public:
    enum GenerateMode
    {
        OnDemand = 0,
        Background = 1
    };
    Q_ENUM(GenerateMode)

    using Contours = std::vector<std::vector<vek::Point<double, 3>>>;

    // A background provider needs the task manager in the objects pool (a missing one is fatal).
    ContourProvider(std::weak_ptr<Model::Dom::Surface> surface, const std::vector<vek::Frame<double>>& frames,
                    GenerateMode mode);
    // A background provider withdraws its queued task, unless the task manager is gone.
    ~ContourProvider() override;

    // Empties the contour; a background provider queues its task again with what the surface is now.
    void invalidateContour();
    // Runs the computation of this cycle, or waits for the worker running it, and returns the contour (never
    // null; the list is replaced whole by each computation, never changed in place).
    std::shared_ptr<const Contours> getContour() const;
    GenerateMode getGenerateMode() const { return m_mode; }
    std::shared_ptr<GenerateContourTask> getTask() const { return m_task; }

private:
    const GenerateMode m_mode;
    const std::shared_ptr<Internal::ContourResult> m_result;
    const std::shared_ptr<GenerateContourTask> m_task;
    // Guarded: the shell may erase the task manager when it resets its workspace.
    QPointer<Core::TaskManager> m_taskManager;
};

} // namespace Overlay
} // namespace ViewPanes

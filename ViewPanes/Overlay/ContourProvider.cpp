#include "ViewPanes/Overlay/ContourProvider.h"

#include "Core/ObjectsPool.h"
#include "Core/TaskManager.h"
#include "ViewPanes/Overlay/GenerateContourTask.h"
#include "ViewPanes/Overlay/internal/ContourResult.h"

namespace ViewPanes {
namespace Overlay {

ContourProvider::ContourProvider(std::weak_ptr<Model::Dom::Surface> surface,
                                 const std::vector<vek::Frame<double>>& frames, GenerateMode mode)
    : m_mode(mode), m_result(std::make_shared<Internal::ContourResult>()),
      m_task(std::make_shared<GenerateContourTask>(std::move(surface), frames, m_result))
{
    if (m_mode == Background)
        m_taskManager = Core::ObjectsPool::getInstance().find<Core::TaskManager>(true);
}

ContourProvider::~ContourProvider()
{
    if (m_mode == Background && m_taskManager)
        m_taskManager->removeTask(m_task);
}

void ContourProvider::invalidateContour()
{
    if (m_mode == Background && m_taskManager)
        m_taskManager->removeTask(m_task);
    m_result->invalidate();
    // The snapshot comes before the new cycle: a worker that finishes an old run reruns the task at once, and
    // must cut with what the surface is now, else its refused result would end the new cycle empty.
    if (m_mode == Background)
        m_task->takeSnapshot();
    m_task->reset();
    if (m_mode == Background && m_taskManager)
        m_taskManager->addTask(m_task, Core::TaskManager::NormalPriority);
}

std::shared_ptr<const ContourProvider::Contours> ContourProvider::getContour() const
{
    m_task->perform();
    return m_result->get();
}

} // namespace Overlay
} // namespace ViewPanes

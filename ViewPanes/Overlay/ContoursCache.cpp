/*
 * Keeps the contours of one surface, one ContourProvider per registered set of slice frames. A
 * view registers its frames first and then asks for the contour with the same frames; both calls
 * find the provider through the text key made from them. When the surface moves, the providers
 * stay registered and only their contours are invalidated. A synchronous cache computes on
 * request, the other kind queues tasks on the task manager.
 */
#include "ViewPanes/Overlay/ContoursCache.h"

#include "Core/ObjectsPool.h"
#include "Core/TaskManager.h"
#include "Logger/Log.h"
#include "Model/Dom/Surface.h"
#include "VekComponents/GeometrySlicer.h"
#include "ViewPanes/Overlay/ContourProvider.h"
#include "ViewPanes/Overlay/GenerateContourTask.h"
#include "ViewPanes/Overlay/internal/ContoursCacheKey.h"

namespace ViewPanes {
namespace Overlay {

// ContourPresenter looks the cache up with this key, so the cache must be attached to the surface
// under it.
const QString& Internal::contoursCacheKey()
{
    static const QString key = QString::fromLatin1(ContoursCache::staticMetaObject.className());
    return key;
}

ContoursCache::ContoursCache(std::shared_ptr<Model::Dom::Surface> surface, bool synchronous, QObject* parent)
    : QObject(parent), m_synchronous(synchronous), m_surface(surface)
{
    LOGGER_INFO("ContoursCache",
                "creating for object " << surface->getClassName() << " with name '" << surface->getName() << "'");
    if (!m_synchronous)
        m_taskManager = Core::ObjectsPool::getInstance().find<Core::TaskManager>(true);
    connect(surface.get(), &Model::Dom::Surface::transformChanged, this, &ContoursCache::onTransformChanged);
    Core::ObjectsPool::getInstance().find<VekComponents::GeometrySlicer>(true)->createCache(
        surface->getGeometrySources());
}

ContoursCache::~ContoursCache()
{
    // Withdraws all tasks in one call before the providers go; each background provider's
    // destructor then asks again for its own task.
    if (!m_synchronous && m_taskManager) {
        QList<std::shared_ptr<Core::Task>> tasks;
        for (const auto& entry : m_providers)
            tasks.append(entry.second->getTask());
        m_taskManager->removeTasks(tasks);
    }
    m_providers.clear();
}

QString ContoursCache::generateFramesKey(const Frames& frames)
{
    // Appended number by number: a chain of QString::arg over the pattern (the same 'g' text of six digits)
    // copies and scans the whole text once per number, and a view registers a key per slice and surface.
    QString key;
    key.reserve(static_cast<int>(frames.size()) * 64);
    for (const vek::Frame<double>& frame : frames) {
        const vek::Point<double, 3>& origin = frame.GetOrigin();
        const vek::Vector<double, 3>& normal = frame.GetNormal();
        // Each number follows the separator of the same index, so both arrays must keep their
        // order and length. Origin (0, 12.5, -3) with normal (0, 0, 1) gives "[0,12.5,-3;0,0,1]".
        // QString::number ignores the locale, so a decimal comma cannot mix with the separators.
        const double numbers[] = {origin[0], origin[1], origin[2], normal[0], normal[1], normal[2]};
        const char separators[] = {'[', ',', ',', ';', ',', ','};
        for (int index = 0; index < 6; ++index) {
            key += QLatin1Char(separators[index]);
            key += QString::number(numbers[index], 'g', 6);
        }
        key += QLatin1Char(']');
    }
    return key;
}

bool ContoursCache::registerContour(const Frames& frames)
{
    if (frames.empty())
        return false;
    const QString key = generateFramesKey(frames);
    if (m_providers.count(key) != 0)
        return false;
    auto provider = std::make_unique<ContourProvider>(
        m_surface, frames, m_synchronous ? ContourProvider::OnDemand : ContourProvider::Background);
    // Starts the first cycle: a background provider queues its task now, an on-demand one waits
    // for the first getContour.
    provider->invalidateContour();
    m_providers[key] = std::move(provider);
    return true;
}

std::shared_ptr<const ContoursCache::Contours> ContoursCache::getContour(const Frames& frames) const
{
    if (frames.empty())
        return nullptr;
    const auto found = m_providers.find(generateFramesKey(frames));
    if (found == m_providers.end())
        return nullptr;
    // May compute the contour in this thread or wait for the worker that is computing it.
    return found->second->getContour();
}

void ContoursCache::onTransformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform)
{
    if (newTransform == oldTransform)
        return;
    for (const auto& entry : m_providers)
        entry.second->invalidateContour();
}

} // namespace Overlay
} // namespace ViewPanes

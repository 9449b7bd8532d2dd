/*
 * Links a restorative space with its screw and makes it follow that screw. Each side holds the
 * other weakly, so neither keeps the other alive. setScrew first takes down the old link and
 * connection, then builds the new ones, and calls the screw only while it does not hold its own
 * lock.
 */
#include "Model/Dom/RestorativeSpace.h"

#include "Logger/Log.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

RestorativeSpace::RestorativeSpace(std::shared_ptr<vantorel::RestorativeSpace> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

RestorativeSpace::~RestorativeSpace() = default;

const std::string& RestorativeSpace::getTypeName() const
{
    return vantorel::RestorativeSpace::GetInternalName();
}

std::shared_ptr<Screw> RestorativeSpace::getScrew() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_screw.lock();
}

void RestorativeSpace::setScrew(const std::shared_ptr<Screw>& screw)
{
    // Copied out under the lock and used after it, because the screw's link functions take a data
    // mutex themselves.
    std::shared_ptr<Screw> previous;
    QMetaObject::Connection previousConnection;
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        previous = m_screw.lock();
        previousConnection = m_screwConnection;
        m_screw = screw;
        m_screwConnection = QMetaObject::Connection();
    }
    QObject::disconnect(previousConnection);
    // Setting the same screw again skips the unlinking, but the signal is still disconnected above
    // and connected anew below, so one movement is not followed twice.
    if (previous && previous != screw)
        previous->unlinkRestorativeSpace(this);
    if (!screw)
        return;

    const auto self = std::static_pointer_cast<RestorativeSpace>(weak_from_this().lock());
    if (!self)
        LOGGER_WARN("RestorativeSpace", "'" << getName() << "' is not shared; its screw cannot find it.");
    screw->linkRestorativeSpace(self);
    screw->setRestorativeSpaceId(getId());
    const QMetaObject::Connection connection =
        QObject::connect(screw.get(), &Surface::transformChanged, this, &Surface::onParentTransformChanged);
    std::lock_guard<std::mutex> lock(dataMutex());
    m_screwConnection = connection;
}

} // namespace Dom
} // namespace Model

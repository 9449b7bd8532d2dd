/*
 * Links a guide tube to its screw and its guide through weak pointers, so the tube keeps neither
 * alive and the getters return null once the other object is gone. The guide link has two sides:
 * changing it also takes the tube off the old guide's list and puts it on the new one's.
 */
#include "Model/Dom/Tube.h"

#include "Logger/Log.h"
#include "Model/Dom/Screw.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Tube::Tube(std::shared_ptr<vantorel::Tube> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Tube::~Tube() = default;

const std::string& Tube::getTypeName() const
{
    return vantorel::Tube::GetInternalName();
}

std::shared_ptr<Screw> Tube::getScrew() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_screw.lock();
}

void Tube::setScrew(const std::shared_ptr<Screw>& screw)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    m_screw = screw;
    if (screw)
        m_data->ScrewId = screw->getId();
}

std::shared_ptr<VantorelGuide> Tube::getVantorelGuide() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_guide.lock();
}

void Tube::setVantorelGuide(const std::shared_ptr<VantorelGuide>& guide)
{
    std::shared_ptr<VantorelGuide> previous;
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        previous = m_guide.lock();
        m_guide = guide;
    }
    // The lock is released by now because removeTube and addTube lock dataMutex() themselves.
    // Setting the same guide again skips the removal, and addTube then finds the tube already
    // listed.
    if (previous && previous != guide)
        previous->removeTube(this);
    if (!guide)
        return;
    // Null while no shared pointer owns the tube, as during construction.
    const auto self = std::static_pointer_cast<Tube>(weak_from_this().lock());
    if (!self) {
        LOGGER_WARN("Tube", "'" << getName() << "' is not shared; its guide cannot list it.");
        return;
    }
    guide->addTube(self);
}

} // namespace Dom
} // namespace Model

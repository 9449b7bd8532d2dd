/*
 * Keeps the guide's tube list, which Tube::setVantorelGuide changes through the private addTube
 * and removeTube. The entries hold weak pointers, so the guide keeps no tube alive, and
 * dataMutex() guards the list. Screws are not stored here but looked up through the tubes on each
 * call.
 */
#include "Model/Dom/VantorelGuide.h"

#include "Model/Dom/Screw.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/Dom/Tube.h"
#include "Model/internal/PreparedData.h"

#include <algorithm>

namespace Model {
namespace Dom {

VantorelGuide::VantorelGuide(std::shared_ptr<vantorel::VantorelGuide> data)
    : Surface(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

VantorelGuide::~VantorelGuide() = default;

const std::string& VantorelGuide::getTypeName() const
{
    return vantorel::VantorelGuide::GetInternalName();
}

std::vector<std::weak_ptr<Tube>> VantorelGuide::getTubes() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    std::vector<std::weak_ptr<Tube>> tubes;
    tubes.reserve(m_tubes.size());
    for (const TubeEntry& entry : m_tubes)
        tubes.push_back(entry.tube);
    return tubes;
}

std::vector<std::weak_ptr<Screw>> VantorelGuide::getScrews() const
{
    std::vector<std::weak_ptr<Screw>> screws;
    // getTubes returns a copy and has already released the lock, so getScrew can take its own lock
    // without nesting.
    for (const std::weak_ptr<Tube>& weakTube : getTubes()) {
        if (const auto tube = weakTube.lock()) {
            if (auto screw = tube->getScrew())
                screws.push_back(screw);
        }
    }
    return screws;
}

void VantorelGuide::addTube(const std::shared_ptr<Tube>& tube)
{
    const vantorel::Uuid id = tube->getId();
    std::lock_guard<std::mutex> lock(dataMutex());
    if (std::any_of(m_tubes.begin(), m_tubes.end(),
                    [&](const TubeEntry& entry) { return entry.address == tube.get(); }))
        return;
    m_tubes.push_back(TubeEntry{id, tube, tube.get()});
    const std::vector<vantorel::Uuid>& order = m_data->TubeIds;
    // The id's position in the stored list, or the list's size when it is absent. With stored ids
    // A, B and tubes joining as X, B, A, the ranks are 2, 1, 0 and the order ends as A, B, X.
    // Unlisted tubes tie, so the sort must be stable to keep their joining order.
    const auto rank = [&order](const TubeEntry& entry) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), entry.id) - order.begin());
    };
    std::stable_sort(m_tubes.begin(), m_tubes.end(),
                     [&rank](const TubeEntry& a, const TubeEntry& b) { return rank(a) < rank(b); });
}

void VantorelGuide::removeTube(const Tube* tube)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    // The pointer is only compared, never dereferenced; a tube that is not listed changes nothing.
    m_tubes.erase(std::remove_if(m_tubes.begin(), m_tubes.end(),
                                 [tube](const TubeEntry& entry) { return entry.address == tube; }),
                  m_tubes.end());
}

} // namespace Dom
} // namespace Model

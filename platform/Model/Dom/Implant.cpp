/*
 * Builds an implant over its stored record and keeps the implant's half of the link to an
 * abutment. The weak pointer and the stored abutment id change together under the data mutex.
 */
#include "Model/Dom/Implant.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

Implant::Implant(std::shared_ptr<vantorel::Implant> data)
    : Screw(createSurfaceDataProvider(Internal::prepare(data))), m_data(data)
{
}

Implant::~Implant() = default;

const std::string& Implant::getTypeName() const
{
    return vantorel::Implant::GetInternalName();
}

std::shared_ptr<Abutment> Implant::getAbutment() const
{
    std::lock_guard<std::mutex> lock(dataMutex());
    // Null when no abutment is linked or the linked one no longer exists.
    return m_abutment.lock();
}

void Implant::setRestorativeSpaceId(const vantorel::Uuid& id)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    m_data->RestorativeSpaceId = id;
}

void Implant::linkAbutment(const std::shared_ptr<Abutment>& abutment, const vantorel::Uuid& id)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    m_abutment = abutment;
    m_data->AbutmentId = id;
}

void Implant::unlinkAbutment(const Abutment* abutment)
{
    std::lock_guard<std::mutex> lock(dataMutex());
    // Only the abutment linked now may clear the link: if B was linked after A, a late unlink from
    // A leaves B and its id in place.
    if (m_abutment.lock().get() != abutment)
        return;
    m_abutment.reset();
    m_data->AbutmentId = vek::optional<vantorel::Uuid>();
}

} // namespace Dom
} // namespace Model

/*
 * Wraps a stored measurement in space and keeps two records of the surface each end point lies on:
 * the reference in the stored object and a weak pointer for use at run time. The setters change
 * both under one lock, then mark the revision and signal after releasing it. The constructor fills
 * in a missing name and missing point ids before the base class is built.
 */
#include "Model/Dom/DistanceMeasurement3D.h"

#include "Model/Dom/ObjectDataProvider.h"
#include "Model/Dom/Surface.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

namespace {

// A point's reference to its surface as stored: the surface's id and type name, or none.
vek::optional<vantorel::ObjectReference> makeReference(const std::shared_ptr<Surface>& surface)
{
    if (!surface)
        return vek::nullopt;
    return vantorel::ObjectReference(surface->getId(), surface->getTypeName());
}

std::shared_ptr<vantorel::DistanceMeasurement3d>&
distanceMeasurement3DNamed(std::shared_ptr<vantorel::DistanceMeasurement3d>& data, std::string (*makeName)())
{
    // Decided before prepare changes data: only a null pointer or an empty id makes the
    // measurement new, so an existing one without a name is not renamed.
    const bool isNew = !data || data->Id.GetValue().empty();
    Internal::prepare(data);
    if (isNew && data->Displayable.Name.empty())
        data->Displayable.Name = makeName();
    // Points are stored with ids of their own.
    for (vantorel::DistanceMeasurement3d::PointOnObject& point : data->Points) {
        // Runs for existing measurements too; a point that already has an id keeps it.
        if (point.Id.GetValue().empty())
            point.Id = vantorel::Uuid::Generate();
    }
    return data;
}

} // namespace

// The helper works on the parameter itself, so m_data, initialised after the base, receives the
// prepared and named object.
DistanceMeasurement3D::DistanceMeasurement3D(std::shared_ptr<vantorel::DistanceMeasurement3d> data)
    : DistanceMeasurement(std::make_shared<ObjectDataProvider<vantorel::DistanceMeasurement3d>>(
          distanceMeasurement3DNamed(data, &makeNewName))),
      m_data(data)
{
}

DistanceMeasurement3D::~DistanceMeasurement3D() = default;

const std::string& DistanceMeasurement3D::getTypeName() const
{
    return vantorel::DistanceMeasurement3d::GetInternalName();
}

int DistanceMeasurement3D::getPrecision() const
{
    return m_data->Precision;
}

vek::Point<double, 3> DistanceMeasurement3D::getPointPosition(int index) const
{
    checkPointIndex(index);
    std::lock_guard<std::mutex> lock(dataMutex());
    return m_data->Points[static_cast<std::size_t>(index)].Position;
}

PointOnObject DistanceMeasurement3D::getPoint(int index) const
{
    checkPointIndex(index);
    std::lock_guard<std::mutex> lock(dataMutex());
    const std::size_t at = static_cast<std::size_t>(index);
    // The surface is returned as a weak pointer; the caller must lock it and expect null when the
    // point has no surface or the surface is gone.
    return PointOnObject{m_data->Points[at].Position, m_objects[at]};
}

void DistanceMeasurement3D::setPoint(int index, const PointOnObject& point)
{
    checkPointIndex(index);
    // Locked once and held to the end, so the surface compared, referenced and stored is the same
    // one and cannot be destroyed in between. An expired pointer counts as no surface.
    const std::shared_ptr<Surface> surface = point.object.lock();
    // Built before the mutex is taken, since it calls into the surface and dataMutex must not be
    // held during calls to other objects.
    const auto reference = makeReference(surface);
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        const std::size_t at = static_cast<std::size_t>(index);
        vantorel::DistanceMeasurement3d::PointOnObject& stored = m_data->Points[at];
        // The same position on another surface is still a change; only when both agree are the
        // revision and the signal skipped.
        if (stored.Position == point.position && m_objects[at].lock() == surface)
            return;
        stored.Position = point.position;
        stored.ObjectReference = reference;
        m_objects[at] = surface;
    }
    getRevision().markModified();
    emit pointChanged(index);
}

void DistanceMeasurement3D::setPointObject(int index, const std::shared_ptr<Surface>& surface)
{
    checkPointIndex(index);
    const auto reference = makeReference(surface);
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        const std::size_t at = static_cast<std::size_t>(index);
        // Compares with the run-time pointer, not the stored reference. m_objects starts empty, so
        // the first surface set after construction counts as a change even if the stored reference
        // already names it.
        if (m_objects[at].lock() == surface)
            return;
        m_data->Points[at].ObjectReference = reference;
        m_objects[at] = surface;
    }
    getRevision().markModified();
    emit pointChanged(index);
}

} // namespace Dom
} // namespace Model

/*
 * Wraps a stored slice measurement, giving a new one its default name before the base class is
 * built. The end points live only in the stored object; reads copy them under the data mutex, and
 * setPoint writes them there before it marks the revision and signals.
 */
#include "Model/Dom/DistanceMeasurement2D.h"

#include "Model/Dom/ObjectDataProvider.h"
#include "Model/internal/PreparedData.h"

namespace Model {
namespace Dom {

namespace {

// Returns the caller's own pointer so that it can run inside the base initialiser. makeName is
// passed in because makeNewName is a protected static member, out of reach of this free function.
std::shared_ptr<vantorel::DistanceMeasurement2d>& named(std::shared_ptr<vantorel::DistanceMeasurement2d>& data,
                                                        std::string (*makeName)())
{
    // Must be read before prepare, after which a null pointer can no longer be told apart. A
    // stored measurement with an id but an empty name keeps that empty name.
    const bool isNew = !data || data->Id.GetValue().empty();
    Internal::prepare(data);
    if (isNew && data->Displayable.Name.empty())
        data->Displayable.Name = makeName();
    return data;
}

} // namespace

DistanceMeasurement2D::DistanceMeasurement2D(std::shared_ptr<vantorel::DistanceMeasurement2d> data)
    : DistanceMeasurement(
          std::make_shared<ObjectDataProvider<vantorel::DistanceMeasurement2d>>(named(data, &makeNewName))),
      m_data(data)
{
}

DistanceMeasurement2D::~DistanceMeasurement2D() = default;

const std::string& DistanceMeasurement2D::getTypeName() const
{
    return vantorel::DistanceMeasurement2d::GetInternalName();
}

int DistanceMeasurement2D::getPrecision() const
{
    return m_data->Precision;
}

vek::Point<double, 3> DistanceMeasurement2D::getPointPosition(int index) const
{
    return getPoint(index).position;
}

PointOnSlice DistanceMeasurement2D::getPoint(int index) const
{
    checkPointIndex(index);
    // Both values are copied under one lock, so the position and the slice position belong to the
    // same setPoint call.
    std::lock_guard<std::mutex> lock(dataMutex());
    const vantorel::DistanceMeasurement2d::PointOnSlice& stored = m_data->Points[static_cast<std::size_t>(index)];
    return PointOnSlice{stored.Position, stored.SlicePosition};
}

void DistanceMeasurement2D::setPoint(int index, const PointOnSlice& point)
{
    checkPointIndex(index);
    {
        std::lock_guard<std::mutex> lock(dataMutex());
        vantorel::DistanceMeasurement2d::PointOnSlice& stored = m_data->Points[static_cast<std::size_t>(index)];
        if (stored.Position == point.position && stored.SlicePosition == point.slicePosition)
            return;
        stored.Position = point.position;
        stored.SlicePosition = point.slicePosition;
    }
    // The lock has ended here, because a directly connected receiver may call getPoint, which
    // takes the same mutex.
    getRevision().markModified();
    emit pointChanged(index);
}

} // namespace Dom
} // namespace Model

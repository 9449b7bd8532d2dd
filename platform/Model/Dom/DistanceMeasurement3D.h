#pragma once

#include "Model/Dom/DistanceMeasurement.h"
#include "Model/Dom/PointOnObject.h"
#include "ModelExport.h"
#include "ProjectSchema/DistanceMeasurement3d.h"

#include <QObject>

#include <array>
#include <memory>

namespace Model {
namespace Dom {

class Surface;

// A distance measured in space between two points, each possibly lying on a surface. The stored measurement
// names that surface by a reference (its id and type name).
//
// Threads: setPointObject may be called on loading's pool threads; otherwise as for every object.
class MODEL_EXPORT DistanceMeasurement3D : public DistanceMeasurement
{
    Q_OBJECT

public:
    explicit DistanceMeasurement3D(std::shared_ptr<vantorel::DistanceMeasurement3d> data);
    ~DistanceMeasurement3D() override;

    const vantorel::DistanceMeasurement3d& getData() const { return *m_data; }
    const std::string& getTypeName() const override;
    int getPrecision() const override;
    vek::Point<double, 3> getPointPosition(int index) const override;

    PointOnObject getPoint(int index) const;
    // Writes position and surface reference into the stored measurement; emits pointChanged(index) when the
    // point changed.
    void setPoint(int index, const PointOnObject& point);
    // The surface the point lies on (null: none), keeping its position.
    void setPointObject(int index, const std::shared_ptr<Surface>& surface);

private:
    std::shared_ptr<vantorel::DistanceMeasurement3d> m_data;
    std::array<std::weak_ptr<Surface>, 2> m_objects;
};

} // namespace Dom
} // namespace Model

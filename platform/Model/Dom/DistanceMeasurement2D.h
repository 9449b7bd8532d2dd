#pragma once

#include "Model/Dom/DistanceMeasurement.h"
#include "Model/Dom/PointOnSlice.h"
#include "ModelExport.h"
#include "ProjectSchema/DistanceMeasurement2d.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A distance measured on slices of one slice set kind (axial, cross-sectional, panoramic).
class MODEL_EXPORT DistanceMeasurement2D : public DistanceMeasurement
{
    Q_OBJECT

public:
    explicit DistanceMeasurement2D(std::shared_ptr<vantorel::DistanceMeasurement2d> data);
    ~DistanceMeasurement2D() override;

    const vantorel::DistanceMeasurement2d& getData() const { return *m_data; }
    const std::string& getTypeName() const override;
    int getPrecision() const override;
    vek::Point<double, 3> getPointPosition(int index) const override;

    vantorel::SliceSetType getSliceSetType() const { return m_data->SliceSetType; }

    PointOnSlice getPoint(int index) const;
    // Writes the point into the stored measurement; emits pointChanged(index) when it changed.
    void setPoint(int index, const PointOnSlice& point);

private:
    std::shared_ptr<vantorel::DistanceMeasurement2d> m_data;
};

} // namespace Dom
} // namespace Model

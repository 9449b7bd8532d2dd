#pragma once

#include "Actions/Action.h"
#include "ActionsExport.h"

#include <memory>

namespace Model {
namespace Dom {
class DistanceMeasurement;
class DistanceMeasurement2D;
class DistanceMeasurement3D;
struct PointOnObject;
struct PointOnSlice;
} // namespace Dom
} // namespace Model

namespace Actions {

// Moves one end point (index 0 or 1) of a distance measurement. The forms with the new point only read the old
// point from the measurement now; the forms with both points record a move the caller already made (the first
// redo leaves the point alone). A null measurement or another index is fatal.
class ACTIONS_EXPORT SetMeasurementPointAction : public Action
{
public:
    SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement, int index,
                              const Model::Dom::PointOnObject& newPoint);
    SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement3D> measurement, int index,
                              const Model::Dom::PointOnObject& oldPoint, const Model::Dom::PointOnObject& newPoint);
    SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement, int index,
                              const Model::Dom::PointOnSlice& newPoint);
    SetMeasurementPointAction(std::shared_ptr<Model::Dom::DistanceMeasurement2D> measurement, int index,
                              const Model::Dom::PointOnSlice& oldPoint, const Model::Dom::PointOnSlice& newPoint);
    ~SetMeasurementPointAction() override;

    static bool isSupported(std::shared_ptr<Model::Dom::DistanceMeasurement> measurement);
};

} // namespace Actions

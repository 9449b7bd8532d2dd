#pragma once

#include "Model/Dom/Object.h"
#include "ModelExport.h"
#include "vek/math3d/Point.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A distance measured between two end points (index 0 and 1). An index other than 0 or 1 is a broken
// precondition: the process aborts.
//
// A measurement made in this program without a name is named "Measurement N", N one more than the highest
// number of the measurements so named in the open document.
//
// Threads: as for every object (Model/Dom/Object.h).
class MODEL_EXPORT DistanceMeasurement : public Object
{
    Q_OBJECT

public:
    ~DistanceMeasurement() override;

    // The distance between the two end points, in model units (millimetres).
    double getValue() const;
    // How many decimals the value is shown with.
    virtual int getPrecision() const = 0;
    virtual vek::Point<double, 3> getPointPosition(int index) const = 0;

signals:
    void pointChanged(int index);

protected:
    explicit DistanceMeasurement(std::shared_ptr<IObjectDataProvider> provider);

    // Aborts on an index other than 0 or 1.
    void checkPointIndex(int index) const;
    // The name for a new measurement made without one.
    static std::string makeNewName();
};

} // namespace Dom
} // namespace Model

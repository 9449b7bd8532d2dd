#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/ImplantLibraryModel.h"
#include "ProjectSchema/ScrewParametricModel.h"
#include "vek/math3d/Point.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

namespace Model {
namespace Dom {

class PanoramicCurve;
class RestorativeSpace;

// A screw-shaped surface, an implant or a fixation screw: its catalogue entry and parametric model, its
// restorative space, and its position along the panoramic curve.
//
// The screw's own axis is its local z axis: the platform point is the local origin, the apex lies at z = total
// length (the local +z direction points apically).
//
// The position on the curve is a cached arc length: negative while unknown. setTransform(matrix, position) sets
// both; a plain setTransform that moves the screw forgets the position, since it may have changed.
//
// Threads: as for every surface (Model/Dom/Surface.h).
class MODEL_EXPORT Screw : public Surface
{
    Q_OBJECT

public:
    explicit Screw(std::shared_ptr<ISurfaceDataProvider> provider);
    ~Screw() override;

    virtual const vantorel::ScrewParametricModel& getScrewData() const = 0;
    virtual const vantorel::ImplantLibraryModel& getLibraryModel() const = 0;

    double getTotalLength() const;
    double getOcclusalDiameter() const;
    // Millimetres: the catalogue length when the catalogue gives one, otherwise the total length.
    double getDisplayLength() const;
    const vantorel::Uuid& getManufacturerId() const;
    QString getManufacturer() const;
    QString getProductLine() const;
    QString getProductNumber() const;
    const vantorel::Uuid& getLibraryId() const;
    // True when the screw was chosen from the implant library (it has a library id).
    bool isSpecified() const;

    std::shared_ptr<RestorativeSpace> getRestorativeSpace() const;

    vek::Point<double, 3> getPlatformPoint() const;
    vek::Point<double, 3> getApicalPoint() const;

    double getPositionOnCurve() const { return m_positionOnCurve.load(); }
    void setPositionOnCurve(double position) { m_positionOnCurve.store(position); }

    // The arc length, from the start of the curve, of the curve point closest to the given point (the first on
    // ties). Negative (-1) when there is no curve or when the point projects beyond either end of the curve:
    // its closest curve point is an end point and it lies outside the extent of that end's segment. A point
    // level with an end point counts as on the curve.
    static double calculatePositionOnCurve(const std::shared_ptr<const PanoramicCurve>& curve,
                                           const vek::Point<double, 3>& point);
    static double calculatePositionOnCurve(const vek::PolylineCurveLength<double>& curve,
                                           const vek::Point<double, 3>& point);

    void setTransform(const vek::Matrix<double>& transform) override;
    void setTransform(const vek::Matrix<double>& transform, double positionOnCurve);

protected:
    // Records the restorative space's id in the stored screw.
    virtual void setRestorativeSpaceId(const vantorel::Uuid& id) = 0;

private:
    friend class RestorativeSpace;
    void linkRestorativeSpace(const std::shared_ptr<RestorativeSpace>& space);
    void unlinkRestorativeSpace(const RestorativeSpace* space);

    std::weak_ptr<RestorativeSpace> m_restorativeSpace;
    std::atomic<double> m_positionOnCurve{-1.0};
};

} // namespace Dom
} // namespace Model

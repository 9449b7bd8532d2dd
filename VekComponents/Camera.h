#pragma once

#include "VekComponentsExport.h"
#include "vek/math3d/Matrix.h"
#include "vek/view3d/ICamera.h"

#include <QObject>

#include <utility>

Q_DECLARE_INTERFACE(vek::view3d::ICamera, "vek::view3d::ICamera")

namespace VekComponents {

// The camera of an offscreen view controller: a free transform and a linear zoom clamped to limits. Every change
// raises the engine's camera event and emits transformToWorldChanged().
//
// Threads: the thread that made it (the UI thread); events and signals are raised synchronously.
class VEKCOMPONENTS_EXPORT Camera : public QObject, public vek::view3d::ICamera
{
    Q_OBJECT
    Q_INTERFACES(vek::view3d::ICamera)

public:
    Camera();
    ~Camera() override;

    const vek::Matrix<double>& getTransform() const;
    void setTransform(vek::Matrix<double> transform);
    // Post-multiplies: transform = transform x the argument.
    void addTransform(vek::Matrix<double> transform);

    double getZoom() const;
    // Clamped to the limits; a NaN request gives the maximum, and minimum > maximum always gives the minimum.
    void setZoom(double zoom);
    void addZoom(double delta);
    std::pair<double, double> getZoomLimits() const;
    // Neither clamps the current zoom nor raises anything: the next request is clamped.
    void setZoomLimits(double minimum, double maximum);

    // The projection itself is ignored: the engine passes it here whenever it changes.
    void SetProjectionTransform(vek::Matrix<float> i_projection) override;
    float GetLinearZoom() const override;
    void SetLinearZoom(float i_zoom) override;
    vek::Matrix<float> GetInternalViewTransform() const override;

signals:
    void transformToWorldChanged();

private:
    vek::Matrix<double> m_transform;
    double m_zoom = 1.0;
    std::pair<double, double> m_zoomLimits;
};

} // namespace VekComponents

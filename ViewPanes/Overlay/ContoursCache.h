#pragma once

#include "ViewPanesExport.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

namespace Core {
class TaskManager;
}

namespace Model {
namespace Dom {
class Surface;
}
} // namespace Model

namespace ViewPanes {
namespace Overlay {

class ContourProvider;

// The contours of one surface, one provider per slice, shared by every view (it lives in the surface's attachment
// map under "ViewPanes::Overlay::ContoursCache"). Slices are keyed by their frames' origins and normals to six
// significant digits, so frames that agree that far share a provider whatever their extent. A move of the surface
// empties every contour and computes it again. Nothing is evicted: a registered slice keeps its provider as long
// as the cache lives.
//
// The geometry slicer ("VekComponents::GeometrySlicer") must be in the objects pool, and in background mode the
// task manager too.
//
// Threads: GUI thread only.
class VIEWPANES_EXPORT ContoursCache : public QObject
{
    Q_OBJECT

public:
    using Frames = std::vector<vek::Frame<double>>;
    using Contours = std::vector<std::vector<vek::Point<double, 3>>>;

    // Synchronous caches compute each contour when it is first asked for, the others in the background.
    ContoursCache(std::shared_ptr<Model::Dom::Surface> surface, bool synchronous, QObject* parent = nullptr);
    // Withdraws the queued tasks of a background cache, unless the task manager is gone.
    ~ContoursCache() override;

    // False for no frames or frames registered already; a background provider starts computing at once.
    bool registerContour(const Frames& frames);
    // Null for no frames or frames never registered.
    std::shared_ptr<const Contours> getContour(const Frames& frames) const;

    bool isSynchronous() const { return m_synchronous; }

    // "[x,y,z;nx,ny,nz]" per frame, each number to six significant digits.
    static QString generateFramesKey(const Frames& frames);

public slots:
    void onTransformChanged(const vek::Matrix<double>& newTransform, const vek::Matrix<double>& oldTransform);

private:
    const bool m_synchronous;
    const std::weak_ptr<Model::Dom::Surface> m_surface;
    std::unordered_map<QString, std::unique_ptr<ContourProvider>> m_providers;
    QPointer<Core::TaskManager> m_taskManager;
};

} // namespace Overlay
} // namespace ViewPanes

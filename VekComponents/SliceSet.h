#pragma once

#include "VekComponentsExport.h"

#include "vek/bitmap/PixelFormat.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Point.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Core {
class TaskManager;
}

namespace vek {
class Slice;
class SliceSet;
template <PixelFormat F> class Bitmap;
template <PixelFormat F> class IBitmap;
} // namespace vek

namespace VekComponents {

class GenerateSliceTask;

// An ordered set of slices through the scan for the views. The world-space frames of every slice are computed at
// construction, so views and overlays can work before any pixel exists; each slice's image is computed by a
// background task queued at construction on the application's task manager (Core::TaskManager in the objects
// pool), and turned into the 8-bit picture a view draws by an exchangeable image filter on first request, then
// kept for the life of the set.
//
// Threads: UI thread. Only the slice tasks run elsewhere, and they touch only the shared engine set.
class VEKCOMPONENTS_EXPORT SliceSet : public QObject
{
    Q_OBJECT

public:
    using SliceImage = vek::Bitmap<vek::PixelFormat::Double>;
    using Picture = vek::IBitmap<vek::PixelFormat::UInt8>;
    using ImageFilter = std::function<std::unique_ptr<Picture>(const SliceImage&)>;

    // Takes the engine set (not null), moves every frame by origin and queues one task per slice.
    SliceSet(std::unique_ptr<vek::SliceSet> set, const vek::Point<double, 3>& origin, double positionOffset,
             double thickness);
    // Withdraws the slice tasks still queued; a task already running finishes on its own share of the engine set.
    ~SliceSet() override;

    Q_INVOKABLE int getCount() const;
    Q_INVOKABLE double getThickness() const;
    // Indices run from 0 to getCount() - 1; the getters below do not check them, except getSlice and
    // getFilteredImage, which throw std::invalid_argument for an index out of range.
    Q_INVOKABLE double getPosition(int index) const;
    Q_INVOKABLE double getAbsolutePosition(int index) const;
    // (position, position + thickness).
    std::pair<double, double> getPositionsRange(int index) const;
    // One frame for a flat slice, several for a curved one.
    const std::vector<vek::Frame<double>>& getFrames(int index) const;

    // The computed slice: computed now on this thread when its task has not started, waited for when it runs.
    const vek::Slice& getSlice(int index);
    // The 8-bit picture of the slice, kept by the set; null when the filter gives nothing (asked again next time).
    const Picture* getFilteredImage(int index);
    // An empty function installs the default filter again. Pictures already made stay.
    void setImageFilter(const ImageFilter& filter);

    // The engine set the slices come from, for measuring its generator alone.
    const vek::SliceSet& getEngineSliceSet() const { return *m_set; }

    // The filter installed at construction: the slice's values rounded to 8 bits as each pixel is read.
    static std::unique_ptr<Picture> defaultImageFilter(const SliceImage& image);

private:
    struct Record
    {
        std::vector<vek::Frame<double>> frames;
        std::shared_ptr<GenerateSliceTask> task;
        std::shared_ptr<Picture> picture;
    };

    std::shared_ptr<vek::SliceSet> m_set;
    double m_positionOffset;
    double m_thickness;
    ImageFilter m_filter;
    std::vector<Record> m_records;
    // The shell erases the task manager when it resets its workspace; its queued tasks go with it.
    QPointer<Core::TaskManager> m_taskManager;
};

} // namespace VekComponents

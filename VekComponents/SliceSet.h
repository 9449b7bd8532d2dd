#pragma once

#include "VekComponentsExport.h"

#include "vek/bitmap/PixelFormat.h"
#include "vek/math3d/Frame.h"
#include "vek/math3d/Point.h"

#include <Core/TaskManager.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vek {
class Slice;
class SliceSet;
template <PixelFormat F> class Bitmap;
template <PixelFormat F> class IBitmap;
} // namespace vek

namespace VekComponents {

class GenerateSliceTask;

namespace Internal {
class SliceImages;
}

// An ordered set of slices through the scan for the views. The world-space frames of every slice are computed at
// construction, so views and overlays can work before any pixel exists; each slice's image is computed by a
// background task queued at construction on the application's task manager (Core::TaskManager in the objects
// pool). The images of all sets share one memory budget (the setting "SliceSetMemoryBudget"): the images nearest
// to the slice a view last asked for are kept first, and one given up is computed again when it is asked for, to
// the same values. Asking for a slice makes it the set's current one: its image is computed at once if it is not
// kept, the tasks of its nearest neighbours go ahead of all others, and, the first time, the rest of the set goes
// ahead of the sets that no view shows, nearest first. The 8-bit picture a view draws is made from the current
// slice by an exchangeable image filter and kept while that slice stays current.
//
// Threads: UI thread. Only the slice tasks run elsewhere, and they touch only the set's images.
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

    // The computed slice, now the current one: computed on this thread unless it is kept, waited for while a task
    // computes it. The reference lives until another slice of the set is asked for.
    const vek::Slice& getSlice(int index);
    // The 8-bit picture of the slice, now the current one; the set keeps it while the slice stays current. Null
    // when the filter gives nothing (asked again next time).
    const Picture* getFilteredImage(int index);
    // An empty function installs the default filter again. The picture of the current slice stays.
    void setImageFilter(const ImageFilter& filter);

    // The engine set the slices come from, for measuring its generator alone.
    const vek::SliceSet& getEngineSliceSet() const { return *m_set; }

    // The filter installed at construction: the slice's values rounded to 8 bits as each pixel is read.
    static std::unique_ptr<Picture> defaultImageFilter(const SliceImage& image);

    // The memory budget of all slice sets when "SliceSetMemoryBudget" is not set: 13 axial slices of 400 x 400
    // (doubles: 1.2 MB each) or 5 of 640 x 640, enough for the shown sets' current slices and their nearest
    // neighbours. A slice given up takes a few milliseconds to compute again, so a larger budget saves little
    // time for the memory it holds.
    static constexpr double DefaultMemoryBudgetMegabytes = 16.0;
    // How many slices on either side of the current one go ahead of the rest of the set.
    static constexpr int NeighboursFirst = 2;
    // Task priorities: a set's tasks are queued at the task manager's normal priority when it is made; a shown
    // set's go above them, and the current slice's neighbours above everything.
    static constexpr int ShownSetPriority = Core::TaskManager::HighPriority;
    static constexpr int NeighbourPriority = Core::TaskManager::HighPriority + 1;

private:
    struct Record
    {
        std::vector<vek::Frame<double>> frames;
        std::shared_ptr<GenerateSliceTask> task;
    };

    // Makes the slice the current one; throws for an index out of range.
    void makeCurrent(int index);
    // Queues the tasks of the missing slices nearest the index ahead of the others, nearest first: the
    // neighbours, or the whole set.
    void queueNearestFirst(int index, bool wholeSet);

    std::shared_ptr<vek::SliceSet> m_set;
    std::shared_ptr<Internal::SliceImages> m_images;
    double m_positionOffset;
    double m_thickness;
    ImageFilter m_filter;
    std::vector<Record> m_records;
    // The slice last asked for, and its picture once made.
    int m_currentIndex = -1;
    std::shared_ptr<const vek::Slice> m_currentSlice;
    std::shared_ptr<Picture> m_currentPicture;
    // The shell erases the task manager when it resets its workspace; its queued tasks go with it.
    QPointer<Core::TaskManager> m_taskManager;
};

} // namespace VekComponents

/*
 * Joins the engine's slice set, the shared image memory and the application's task manager into
 * one set for the views. The constructor computes the frames at once and queues one task per
 * slice, and these tasks fill the same SliceImages object that requests read from. Both getSlice
 * and getFilteredImage go through makeCurrent, which moves the focus, fetches the slice and
 * reorders the queue. The current index, slice and picture belong together and change only there,
 * except that the picture is filled in later, on first demand.
 */
#include "VekComponents/SliceSet.h"

#include "VekComponents/GenerateSliceTask.h"
#include "VekComponents/Settings/SliceSet.h"
#include "VekComponents/internal/SliceMemory.h"

#include "vek/bitmap/Bitmap.h"
#include "vek/bitmap/FilteredBitmap.h"
#include "vek/slicing/ISliceGeometryGenerator.h"
#include "vek/slicing/Slice.h"
#include "vek/slicing/SliceGenerator.h"
#include "vek/slicing/SliceGeometry.h"
#include "vek/slicing/SliceSet.h"

#include <Core/ObjectsPool.h>
#include <Core/TaskManager.h>
#include <Logger/Log.h>

#include <QList>

namespace VekComponents {

SliceSet::SliceSet(std::unique_ptr<vek::SliceSet> set, const vek::Point<double, 3>& origin, double positionOffset,
                   double thickness)
    : m_set(std::move(set)), m_positionOffset(positionOffset), m_thickness(thickness), m_filter(&defaultImageFilter)
{
    if (!m_set)
        LOGGER_FATAL_ABORT("SliceSet", "engine slice set cannot be null!");
    m_taskManager = Core::ObjectsPool::getInstance().find<Core::TaskManager>(true);
    Internal::SliceMemory& memory = Internal::SliceMemory::getInstance();
    // The budget belongs to the memory shared by all sets, so making any set applies the setting
    // anew. Megabytes become bytes: 16 gives 16777216. The getter rejects negative values, which
    // the unsigned type could not hold.
    memory.setBudget(static_cast<std::size_t>(
        Settings::SliceSet::getSliceSetMemoryBudget(DefaultMemoryBudgetMegabytes) * 1024.0 * 1024.0));
    m_images = std::make_shared<Internal::SliceImages>(m_set, memory);

    // The origin as an offset from zero. It moves only the frames' origins; their directions and
    // sizes are copied unchanged.
    const vek::Vector<double, 3> shift = origin - vek::Point<double, 3>(0.0, 0.0, 0.0);
    const vek::ISliceGeometryGenerator& geometryGenerator = m_set->GetSliceGenerator().GetSliceGeometryGenerator();
    const std::vector<double>& positions = m_set->GetPositions();
    m_records.reserve(positions.size());
    for (std::size_t index = 0; index < positions.size(); ++index) {
        Record record;
        const vek::SliceGeometry geometry = geometryGenerator.Generate(positions[index]);
        for (const vek::Frame<double>& frame : geometry.GetFrames())
            record.frames.emplace_back(frame.GetOrigin() + shift, frame.GetRight(), frame.GetUp(), frame.GetWidth(),
                                       frame.GetHeight());
        // The task gets the shared images and an index, not this object, so it can outlive the
        // set.
        record.task = std::make_shared<GenerateSliceTask>(m_images, index);
        m_taskManager->addTask(record.task, Core::TaskManager::NormalPriority);
        m_records.push_back(std::move(record));
    }
}

SliceSet::~SliceSet()
{
    LOGGER_INFO("SliceSet", "destroying slice set (" << m_records.size() << " slices).");
    // A null task manager has been destroyed along with its queue, so there is nothing left to
    // withdraw.
    if (m_taskManager && !m_records.empty()) {
        QList<std::shared_ptr<Core::Task>> tasks;
        tasks.reserve(static_cast<int>(m_records.size()));
        for (const Record& record : m_records)
            tasks.append(record.task);
        m_taskManager->removeTasks(tasks);
    }
}

int SliceSet::getCount() const
{
    return static_cast<int>(m_set->GetNumberOfSlices());
}

double SliceSet::getThickness() const
{
    return m_thickness;
}

double SliceSet::getPosition(int index) const
{
    return m_set->GetPositions()[static_cast<std::size_t>(index)];
}

double SliceSet::getAbsolutePosition(int index) const
{
    return m_positionOffset + getPosition(index);
}

std::pair<double, double> SliceSet::getPositionsRange(int index) const
{
    // The position is the lower edge of the range, not its centre: position 2 with thickness 0.5
    // gives 2 to 2.5.
    const double position = getPosition(index);
    return {position, position + m_thickness};
}

const std::vector<vek::Frame<double>>& SliceSet::getFrames(int index) const
{
    return m_records[static_cast<std::size_t>(index)].frames;
}

const vek::Slice& SliceSet::getSlice(int index)
{
    makeCurrent(index);
    return *m_currentSlice;
}

const SliceSet::Picture* SliceSet::getFilteredImage(int index)
{
    makeCurrent(index);
    // Made on first demand, so getSlice alone never pays for the filter.
    if (!m_currentPicture)
        m_currentPicture = m_filter(m_currentSlice->GetImage());
    return m_currentPicture.get();
}

void SliceSet::makeCurrent(int index)
{
    // The engine's own range check supplies the exception, before any member has changed. An index
    // of -1 becomes a huge unsigned number and so is out of range as well.
    if (index < 0 || static_cast<std::size_t>(index) >= m_records.size())
        m_set->GetSlice(static_cast<unsigned long>(index)); // throws: the index is out of range
    if (index == m_currentIndex)
        return;
    // The slice is made the focus first, so that it is kept, and its neighbours are queued once it is there.
    m_images->setFocus(static_cast<std::size_t>(index));
    // Held in a local first: if fetching throws, the former index, slice and picture still match
    // each other.
    std::shared_ptr<const vek::Slice> slice = m_images->get(static_cast<std::size_t>(index));
    const bool firstShown = m_currentIndex < 0;
    // Without this, getFilteredImage would return the former slice's picture for the new index.
    m_currentPicture.reset();
    m_currentSlice = std::move(slice);
    m_currentIndex = index;
    queueNearestFirst(index, firstShown);
}

// Walks outwards from the index, the higher side first, and skips slices that are outside the set
// or not missing. With 5 slices, index 1 and the whole set wanted, all others missing, the order
// is 2, 0, 3, 4: the first three get NeighbourPriority, being at most 2 away, and slice 4 gets
// ShownSetPriority.
void SliceSet::queueNearestFirst(int index, bool wholeSet)
{
    if (!m_taskManager)
        return;
    const int count = static_cast<int>(m_records.size());
    const int reach = wholeSet ? count : NeighboursFirst;
    QList<std::shared_ptr<Core::Task>> tasks;
    QList<int> priorities;
    for (int distance = 1; distance <= reach; ++distance) {
        for (const int other : {index + distance, index - distance}) {
            if (other < 0 || other >= count || !m_images->isMissing(static_cast<std::size_t>(other)))
                continue;
            tasks.append(m_records[static_cast<std::size_t>(other)].task);
            priorities.append(distance <= NeighboursFirst ? NeighbourPriority : ShownSetPriority);
        }
    }
    if (tasks.isEmpty())
        return;
    // The tasks may still wait at an earlier priority; taking them out first lets each be queued
    // again at its new one.
    m_taskManager->removeTasks(tasks);
    for (int task = 0; task < tasks.size(); ++task) {
        // A task that ran before may have left its slice to be computed on request, or seen it given up since.
        tasks[task]->reset();
        m_taskManager->addTask(tasks[task], priorities[task]);
    }
}

void SliceSet::setImageFilter(const ImageFilter& filter)
{
    // Keeps m_filter from ever being empty, so getFilteredImage can call it unchecked.
    m_filter = filter ? filter : ImageFilter(&defaultImageFilter);
}

std::unique_ptr<SliceSet::Picture> SliceSet::defaultImageFilter(const SliceImage& image)
{
    using Filtered = vek::FilteredBitmap<vek::PixelFormat::UInt8>;
    return std::make_unique<Filtered>(Filtered::Create(image.GetSource()));
}

} // namespace VekComponents

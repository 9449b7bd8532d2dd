/*
 * Keeps a contour list and its generation number under one mutex, so that the two change together.
 * Each new list is allocated before the lock is taken, which keeps that work out of the locked
 * part.
 */
#include "ViewPanes/Overlay/internal/ContourResult.h"

#include <utility>

namespace ViewPanes {
namespace Overlay {
namespace Internal {

ContourResult::ContourResult() : m_contours(std::make_shared<const Contours>()) {}

std::uint64_t ContourResult::invalidate()
{
    auto empty = std::make_shared<const Contours>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_contours = std::move(empty);
    return ++m_generation;
}

std::uint64_t ContourResult::getGeneration() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_generation;
}

bool ContourResult::publish(std::uint64_t generation, Contours contours)
{
    auto published = std::make_shared<const Contours>(std::move(contours));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Test and store share one lock, so invalidate() cannot slip in between. A run started in
    // generation 3 is dropped once invalidate() has moved on to 4.
    if (generation != m_generation)
        return false;
    m_contours = std::move(published);
    return true;
}

std::shared_ptr<const ContourResult::Contours> ContourResult::get() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_contours;
}

} // namespace Internal
} // namespace Overlay
} // namespace ViewPanes

/*
 * Keeps the shapes of a symbol in a vector and forwards each operation to them in the order they
 * were appended, so later shapes paint over earlier ones.
 */
#include "UiCommons/PainterPathContainer.h"

#include <algorithm>

namespace UiCommons {

PainterPathContainer::PainterPathContainer() = default;

PainterPathContainer::~PainterPathContainer() = default;

void PainterPathContainer::appendPath(std::unique_ptr<PainterPath>&& path)
{
    // Dropping null here lets the loops below dereference the entries unchecked.
    if (path)
        m_paths.push_back(std::move(path));
}

const std::vector<std::unique_ptr<PainterPath>>& PainterPathContainer::getPaths() const
{
    return m_paths;
}

void PainterPathContainer::setTransform(const vek::Matrix<double>& transform)
{
    for (const auto& path : m_paths)
        path->setTransform(transform);
}

void PainterPathContainer::draw(QPainter& painter) const
{
    for (const auto& path : m_paths)
        path->draw(painter);
}

bool PainterPathContainer::contains(const QPointF& point) const
{
    // An empty container contains no point.
    return std::any_of(m_paths.begin(), m_paths.end(),
                       [&point](const std::unique_ptr<PainterPath>& path) { return path->contains(point); });
}

} // namespace UiCommons

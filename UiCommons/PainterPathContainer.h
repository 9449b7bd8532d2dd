#pragma once

#include "UiCommons/PainterPath.h"
#include "UiCommonsExport.h"

#include <memory>
#include <vector>

namespace UiCommons {

// The shapes of one symbol, transformed, drawn and hit-tested as one. Owns its paths; not copyable.
// Threads: the user-interface thread.
class UICOMMONS_EXPORT PainterPathContainer
{
public:
    PainterPathContainer();
    ~PainterPathContainer();

    PainterPathContainer(const PainterPathContainer&) = delete;
    PainterPathContainer& operator=(const PainterPathContainer&) = delete;

    void appendPath(std::unique_ptr<PainterPath>&& path);
    // In drawing order.
    const std::vector<std::unique_ptr<PainterPath>>& getPaths() const;

    // The same transform on every path held now.
    void setTransform(const vek::Matrix<double>& transform);

    void draw(QPainter& painter) const;
    // True as soon as one path contains the point.
    bool contains(const QPointF& point) const;

private:
    std::vector<std::unique_ptr<PainterPath>> m_paths;
};

} // namespace UiCommons

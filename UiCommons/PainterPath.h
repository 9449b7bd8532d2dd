#pragma once

#include "UiCommonsExport.h"

#include "vek/math3d/Matrix.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

class QPainter;
class QPointF;

namespace UiCommons {

// One vector shape of a symbol drawn over the views: a path with stroke, fill and a transform into drawing
// coordinates. The transformed path is computed once per change of path or transform and reused for every
// repaint and hit test. A pen or brush whose colour is invalid means no stroke or no fill.
// Threads: the user-interface thread.
class UICOMMONS_EXPORT PainterPath
{
public:
    PainterPath(const QPainterPath& path, const QPen& pen, const QBrush& brush, const vek::Matrix<double>& transform);

    const QPainterPath& getPath() const;
    void setPath(const QPainterPath& path);
    const QPen& getPen() const;
    void setPen(const QPen& pen);
    const QBrush& getBrush() const;
    void setBrush(const QBrush& brush);
    const vek::Matrix<double>& getTransform() const;
    void setTransform(const vek::Matrix<double>& transform);

    // Every point of the path mapped through the transform (z = 0, x and y of the result).
    const QPainterPath& getTransformedPath() const;

    // Stroke and fill when both colours are valid (the painter keeps pen and brush), else the one that is.
    void draw(QPainter& painter) const;
    // By the path's fill rule.
    bool contains(const QPointF& point) const;

private:
    QPainterPath m_path;
    QPen m_pen;
    QBrush m_brush;
    vek::Matrix<double> m_transform;
    mutable QPainterPath m_transformedPath;
    mutable bool m_transformedPathValid = false;
};

} // namespace UiCommons

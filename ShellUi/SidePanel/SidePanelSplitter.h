#pragma once

#include "ShellUiExport.h"

#include <QFrame>

namespace ShellUi {

// The bar on the side panel's left edge. While the left button alone is held after a press on it, every mouse
// move that lands on another pixel column emits dragged with the distance from the first press point (positive:
// to the right). The point is kept for the whole drag: the panel's border, and so the bar, follows the mouse.
//
// Threads: GUI thread only.
class SHELLUI_EXPORT SidePanelSplitter : public QFrame
{
    Q_OBJECT

public:
    explicit SidePanelSplitter(QWidget* parent = nullptr);
    ~SidePanelSplitter() override;

signals:
    void dragged(int offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // In the bar's own coordinates; -1 while no press is in progress.
    int m_pressPosition = -1;
};

} // namespace ShellUi

/*
 * Turns presses and moves on the bar into offsets from the press point; mouse tracking also
 * delivers moves without a button, which the move handler drops.
 */
#include "ShellUi/SidePanel/SidePanelSplitter.h"

#include <QMouseEvent>

#include <cmath>

namespace ShellUi {

namespace {

// To the nearest pixel, halves upward (also for negative coordinates).
int roundedX(const QMouseEvent* event)
{
    // A plain cast would cut towards zero; floor turns 2.5 into 3 and -2.5 into -2.
    return static_cast<int>(std::floor(event->localPos().x() + 0.5));
}

} // namespace

SidePanelSplitter::SidePanelSplitter(QWidget* parent) : QFrame(parent)
{
    setMouseTracking(true);
}

SidePanelSplitter::~SidePanelSplitter() = default;

void SidePanelSplitter::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    m_pressPosition = roundedX(event);
}

void SidePanelSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    m_pressPosition = -1;
}

void SidePanelSplitter::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
    if (m_pressPosition == -1 || event->buttons() != Qt::LeftButton)
        return;
    // Pressed at 4 and moved to 10, the bar reports 6; once the border has followed, x is 4 again
    // and nothing is emitted.
    const int x = roundedX(event);
    if (x != m_pressPosition)
        emit dragged(x - m_pressPosition);
}

} // namespace ShellUi

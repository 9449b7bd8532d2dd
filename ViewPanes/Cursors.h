#pragma once

#include "ViewPanesExport.h"

class QCursor;

namespace ViewPanes {

// The cursors of the panes and tools, found in the CursorsCache of the objects pool.
// Threads: UI thread.
class VIEWPANES_EXPORT Cursors
{
public:
    // Adds the eight cursors to the published cache.
    static void initialize();

    static const QCursor& getArrowCursor();
    static const QCursor& getBrightnessContrastCursor();
    static const QCursor& getForbiddenCursor();
    static const QCursor& getPanCursor();
    static const QCursor& getRotateCursor();
    static const QCursor& getZoomCursor();
    static const QCursor& getZoomInCursor();
    static const QCursor& getZoomOutCursor();
};

} // namespace ViewPanes

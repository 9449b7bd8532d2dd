#pragma once

#include "MeasureToolsExport.h"

class QCursor;

namespace MeasureTools {

// The cursor of the measurement tools: a ruler whose tip, the image's top left corner, is the hot spot, so the
// point lands exactly where the tip shows. It lives in the views' cursor cache ("ViewPanes::CursorsCache" in the
// objects pool) under its resource path.
// Threads: UI thread.
class MEASURETOOLS_EXPORT Cursors
{
public:
    // Adds the cursor to the published cache, replacing one already there.
    static void initialize();
    // The cache's entry, which lives as long as the cache; the cache's default cursor, with its warning, before
    // initialize.
    static const QCursor& getMeasurementCursor();
};

} // namespace MeasureTools

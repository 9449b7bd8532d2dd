/*
 * Stores the measurement cursor in the shared cursor cache and reads it back under the same key,
 * which doubles as the pixmap's path.
 */
#include "MeasureTools/Cursors.h"

#include "Core/ObjectsPool.h"
#include "ViewPanes/CursorsCache.h"

#include <QCursor>
#include <QPixmap>
#include <QString>

namespace MeasureTools {
namespace {

const QString measurementCursorKey = QStringLiteral(":/Cursors/Measurement.png");

ViewPanes::CursorsCache& cursorsCache()
{
    // The cache must be in the pool before either method runs.
    return *Core::ObjectsPool::getInstance().find<ViewPanes::CursorsCache>(true);
}

} // namespace

void Cursors::initialize()
{
    cursorsCache().add(measurementCursorKey, QCursor(QPixmap(measurementCursorKey), 0, 0));
}

const QCursor& Cursors::getMeasurementCursor()
{
    return cursorsCache().find(measurementCursorKey);
}

} // namespace MeasureTools

/*
 * Creates the fixed set of cursors once and hands them out by key. Cursors::initialize fills the
 * CursorsCache from the objects pool, and each getter then looks its cursor up there, so nothing
 * is held here but the keys. Until initialize has run, a getter logs a warning and returns the
 * default arrow.
 */
#include "ViewPanes/Cursors.h"

#include "ViewPanes/CursorsCache.h"

#include <Core/ObjectsPool.h>

#include <QCursor>
#include <QPixmap>

namespace ViewPanes {
namespace {

// The arrow's key is just a name; the others are also the resource paths their images are loaded
// from.
const QString ArrowKey = QStringLiteral("Arrow standard cursor");
const QString BrightnessContrastKey = QStringLiteral(":/Cursors/BrightnessContrast.png");
const QString ForbiddenKey = QStringLiteral(":/Cursors/Forbidden.png");
const QString PanKey = QStringLiteral(":/Cursors/Pan.svg");
const QString RotateKey = QStringLiteral(":/Cursors/Rotate.svg");
const QString ZoomKey = QStringLiteral(":/Cursors/Zoom.svg");
const QString ZoomInKey = QStringLiteral(":/Cursors/ZoomIn.svg");
const QString ZoomOutKey = QStringLiteral(":/Cursors/ZoomOut.svg");

CursorsCache& cache()
{
    return *Core::ObjectsPool::getInstance().find<CursorsCache>(true);
}

// The hot spot (-1, -1) is the image's centre.
QCursor imageCursor(const QString& path)
{
    return QCursor(QPixmap(path), -1, -1);
}

} // namespace

// Needs a running QGuiApplication, because QPixmap and QCursor do. Running it again replaces the
// entries under the same keys.
void Cursors::initialize()
{
    CursorsCache& cursors = cache();
    cursors.add(ArrowKey, QCursor(Qt::ArrowCursor));
    for (const QString& path : {BrightnessContrastKey, ForbiddenKey, PanKey, RotateKey, ZoomKey, ZoomInKey, ZoomOutKey})
        cursors.add(path, imageCursor(path));
}

const QCursor& Cursors::getArrowCursor()
{
    return cache().find(ArrowKey);
}

const QCursor& Cursors::getBrightnessContrastCursor()
{
    return cache().find(BrightnessContrastKey);
}

const QCursor& Cursors::getForbiddenCursor()
{
    return cache().find(ForbiddenKey);
}

const QCursor& Cursors::getPanCursor()
{
    return cache().find(PanKey);
}

const QCursor& Cursors::getRotateCursor()
{
    return cache().find(RotateKey);
}

const QCursor& Cursors::getZoomCursor()
{
    return cache().find(ZoomKey);
}

const QCursor& Cursors::getZoomInCursor()
{
    return cache().find(ZoomInKey);
}

const QCursor& Cursors::getZoomOutCursor()
{
    return cache().find(ZoomOutKey);
}

} // namespace ViewPanes

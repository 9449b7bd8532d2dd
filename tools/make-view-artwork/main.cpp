// Draws the raster artwork of the views library into a folder: Cursors/BrightnessContrast.png and
// Cursors/Forbidden.png (32 x 32, hot spot at the centre) and Chrome.jpg (168 x 117, the environment image that
// metal materials reflect). Usage: make-view-artwork <resources folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A disc, its left half black and its right half white, in a ring: dragging changes light and dark.
QImage brightnessContrastCursor()
{
    QImage image = transparentImage(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(5.5, 5.5, 21, 21);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
    painter.setBrush(Qt::black);
    painter.drawPie(disc, 90 * 16, 180 * 16);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawEllipse(disc);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawEllipse(disc.adjusted(-1.5, -1.5, 1.5, 1.5));
    return image;
}

// A red ring with a bar: the action is not possible here.
QImage forbiddenCursor()
{
    QImage image = transparentImage(32, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(6, 6, 20, 20);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(ring);
    painter.drawLine(QPointF(9.5, 22.5), QPointF(22.5, 9.5));
    painter.setPen(QPen(QColor(200, 0, 0), 3.5));
    painter.drawEllipse(ring);
    painter.drawLine(QPointF(9.5, 22.5), QPointF(22.5, 9.5));
    return image;
}

// Bright sky, a dark horizon band and a light floor, as polished metal shows its surroundings.
QImage chrome()
{
    QImage image(168, 117, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient vertical(0, 0, 0, image.height());
    vertical.setColorAt(0.0, QColor(250, 252, 255));
    vertical.setColorAt(0.38, QColor(170, 180, 196));
    vertical.setColorAt(0.5, QColor(52, 56, 64));
    vertical.setColorAt(0.56, QColor(110, 112, 116));
    vertical.setColorAt(1.0, QColor(226, 224, 220));
    painter.fillRect(image.rect(), vertical);
    QRadialGradient highlight(QPointF(50, 22), 46);
    highlight.setColorAt(0.0, QColor(255, 255, 255, 200));
    highlight.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), highlight);
    return image;
}

bool save(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    if (image.save(path, format, quality))
        return true;
    std::fprintf(stderr, "make-view-artwork: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-view-artwork <resources folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("Cursors"))) {
        std::fprintf(stderr, "make-view-artwork: cannot create %s/Cursors\n", argv[1]);
        return 1;
    }
    const bool written = save(brightnessContrastCursor(), folder.filePath("Cursors/BrightnessContrast.png"), "PNG") &&
                         save(forbiddenCursor(), folder.filePath("Cursors/Forbidden.png"), "PNG") &&
                         save(chrome(), folder.filePath("Chrome.jpg"), "JPEG", 90);
    return written ? 0 : 1;
}

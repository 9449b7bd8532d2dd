/*
 * Checks that painter paths are hit-tested, cached and drawn where their transform puts them. The
 * tests build squares with one corner at the origin, so expected rectangles and pixels can be
 * worked out by hand. Two tests go through a container, by point queries or by painting into an
 * image, and one asks a single path directly.
 */
#include "UiCommons/PainterPathContainer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A pen or brush made from a default QColor still has a solid style, so only the colour's
// invalidity says that a part is not wanted.
std::unique_ptr<UiCommons::PainterPath> square(double size, const QColor& fill, const QColor& stroke = QColor())
{
    QPainterPath path;
    path.addRect(0, 0, size, size);
    return std::make_unique<UiCommons::PainterPath>(path, QPen(stroke), QBrush(fill), vek::Matrix<double>());
}

} // namespace

TEST(PainterPathContainer, TransformMovesTheHitArea)
{
    UiCommons::PainterPathContainer container;
    container.appendPath(square(10, Qt::red));
    EXPECT_TRUE(container.contains(QPointF(5, 5)));
    EXPECT_FALSE(container.contains(QPointF(105, 55)));

    // The square now spans 100 to 110 by 50 to 60; the z shift of 7 leaves no trace in the plane.
    container.setTransform(vek::Matrix<double>::Translate(100.0, 50.0, 7.0));
    EXPECT_FALSE(container.contains(QPointF(5, 5)));
    EXPECT_TRUE(container.contains(QPointF(105, 55)));
    EXPECT_EQ(container.getPaths().front()->getTransformedPath().boundingRect(), QRectF(100, 50, 10, 10));

    // Replaces the translation instead of adding to it: the square spans 0 to 20, so (15, 15) is a
    // hit only when scaled.
    container.setTransform(vek::Matrix<double>::Scale(2.0));
    EXPECT_TRUE(container.contains(QPointF(15, 15)));
}

TEST(PainterPath, CacheFollowsPathAndTransformButNotPen)
{
    auto path = square(10, Qt::red);
    const QPainterPath& cached = path->getTransformedPath();
    EXPECT_EQ(cached.boundingRect(), QRectF(0, 0, 10, 10));

    path->setPen(QPen(Qt::blue));
    EXPECT_EQ(&path->getTransformedPath(), &cached);
    EXPECT_EQ(path->getTransformedPath().boundingRect(), QRectF(0, 0, 10, 10));

    QPainterPath larger;
    larger.addRect(0, 0, 20, 20);
    path->setPath(larger);
    EXPECT_EQ(path->getTransformedPath().boundingRect(), QRectF(0, 0, 20, 20));
    path->setTransform(vek::Matrix<double>::Translate(1.0, 2.0, 0.0));
    EXPECT_EQ(path->getTransformedPath().boundingRect(), QRectF(1, 2, 20, 20));
    EXPECT_EQ(path->getPath().boundingRect(), QRectF(0, 0, 20, 20)) << "the shape itself stays";
}

TEST(PainterPathContainer, DrawsFillAndStrokeOnlyWhenTheirColoursAreValid)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    UiCommons::PainterPathContainer container;
    container.appendPath(square(10, Qt::red));
    auto outline = square(10, QColor(), Qt::blue);
    // Four wide and centred on the edge, the stroke reaches two pixels to either side: after the
    // shift the right edge at x = 30 covers 28 to 32, leaving (25, 5) and (35, 15) untouched.
    outline->setPen(QPen(QBrush(Qt::blue), 4.0));
    outline->setTransform(vek::Matrix<double>::Translate(20.0, 0.0, 0.0));
    container.appendPath(std::move(outline));
    {
        QPainter painter(&image);
        container.draw(painter);
    }
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(25, 5), QColor(Qt::white)) << "no fill inside the outline";
    EXPECT_EQ(image.pixelColor(30, 5).blue(), 255);
    EXPECT_EQ(image.pixelColor(35, 15), QColor(Qt::white));
}

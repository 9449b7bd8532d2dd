/*
 * Checks how overlay items are ordered, drawn, picked and highlighted, with small test items on a
 * 100 by 100 image. A scene takes pointers to items that live on the test's stack and keeps them
 * closest first; the closest visible item under a point is picked, and the closest is painted
 * last. Changes of an item reach the scene through signals and leave it as sceneUpdated, which the
 * tests count with QSignalSpy. The later tests read single pixels to see which highlight was
 * painted and where.
 */
#include "TestOutput.h"
#include "TestOverlayItems.h"

#include "ViewPanes/Overlay/ObjectOverlayScene.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

using namespace ViewPanes::Overlay;
using ViewPanesTests::makeObject;
using ViewPanesTests::TestItem;
using ViewPanesTests::TestObjectItem;

// The two identifiers differ only in the last digit, a before b, so SmallId wins wherever the
// identifier decides.
const char* const SmallId = "00000000-0000-0000-0000-00000000000a";
const char* const LargeId = "00000000-0000-0000-0000-00000000000b";

// A new QImage holds undefined pixels. Once it is filled with transparency, a pixel with alpha
// above 0 must have been painted.
QImage blankImage()
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(OverlayItem, StackingOrderIsPriorityThenZThenIdentifier)
{
    // The far end of the range of double, where two equal values must still count as equal instead
    // of upsetting a relative comparison.
    const double lowest = -std::numeric_limits<double>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each pair is compared in both directions, so a row with false twice describes a tie.
    struct Case
    {
        const char* name;
        OverlayItem::Priority priorityA;
        double zA;
        const char* idA;
        OverlayItem::Priority priorityB;
        double zB;
        const char* idB;
        bool aCloser;
        bool bCloser;
    };
    // A difference of 1e-14 at z = 1 is below the relative limit of 1e-12, so the identifier
    // decides and b wins in spite of its smaller z. With 1e-9 the z order decides and a wins. A
    // NaN ends in a tie although the identifiers differ.
    const Case cases[] = {
        {"higher priority wins over z", OverlayItem::Medium, -5, LargeId, OverlayItem::Low, 5, SmallId, true, false},
        {"larger z", OverlayItem::Low, 2, LargeId, OverlayItem::Low, 1, SmallId, true, false},
        {"equal z: smaller identifier", OverlayItem::Low, 1, SmallId, OverlayItem::Low, 1, LargeId, true, false},
        {"lowest z on both: smaller identifier", OverlayItem::Low, lowest, LargeId, OverlayItem::Low, lowest, SmallId,
         false, true},
        {"z within a relative 1e-12", OverlayItem::Low, 1.0 + 1e-14, LargeId, OverlayItem::Low, 1.0, SmallId, false,
         true},
        {"z apart by more", OverlayItem::Low, 1.0 + 1e-9, LargeId, OverlayItem::Low, 1.0, SmallId, true, false},
        {"NaN z: neither", OverlayItem::Low, nan, LargeId, OverlayItem::Low, 1.0, SmallId, false, false},
    };
    for (const Case& c : cases) {
        TestObjectItem a(makeObject(c.idA), c.zA);
        TestObjectItem b(makeObject(c.idB), c.zB);
        a.setPriority(c.priorityA);
        b.setPriority(c.priorityB);
        EXPECT_EQ(c.aCloser, a.isCloserToScreenThan(b)) << c.name;
        EXPECT_EQ(c.bCloser, b.isCloserToScreenThan(a)) << c.name;
    }
    // Plain items have no identifiers: equal z orders make neither closer.
    TestItem plainA(1.0), plainB(1.0);
    EXPECT_FALSE(plainA.isCloserToScreenThan(plainB));
    EXPECT_FALSE(plainB.isCloserToScreenThan(plainA));
}

TEST(OverlayItem, SignalsOnlyOnChange)
{
    TestItem item(0);
    QSignalSpy added(&item, &OverlayItem::addedToHighlightGroup);
    QSignalSpy removed(&item, &OverlayItem::removedFromHighlightGroup);
    QSignalSpy visibility(&item, &OverlayItem::visibilityChanged);
    // Same colour and width, but two allocations. Items tell groups apart by pointer, so comparing
    // the contents would merge these two.
    const auto hovered = std::make_shared<HighlightGroupDescription>(Qt::yellow, 2);
    const auto selected = std::make_shared<HighlightGroupDescription>(Qt::yellow, 2);

    item.addToHighlightGroup(hovered);
    item.addToHighlightGroup(hovered);
    item.addToHighlightGroup(selected); // equal description, another group
    EXPECT_EQ(2, added.count());
    // The groups are kept in the order in which they were joined, which matters to the scene, as
    // it paints the latest one.
    EXPECT_EQ((std::vector<OverlayItem::HighlightGroup>{hovered, selected}), item.getHighlightGroups());
    item.removeFromHighlightGroup(hovered);
    item.removeFromHighlightGroup(hovered);
    EXPECT_EQ(1, removed.count());

    // Items start out visible, so this sets nothing new and stays silent.
    item.setVisible(true);
    EXPECT_EQ(0, visibility.count());
    item.setVisible(false);
    item.setVisible(false);
    EXPECT_EQ(1, visibility.count());
}

TEST(OverlayItem, DrawableWhenItselfOrAGroupMemberIs)
{
    // Without a rectangle the item has an empty shape and nothing to draw.
    TestObjectItem empty(makeObject(SmallId), 0);
    TestObjectItem shown(makeObject(LargeId), 0, QRectF(0, 0, 5, 5));
    EXPECT_FALSE(empty.isItemDrawable());
    EXPECT_TRUE(empty.getSelectionShape().isEmpty());
    EXPECT_FALSE(empty.isDrawable());
    // A provider that returns no members adds nothing, so the answer is still that of the item
    // alone.
    empty.setDrawableGroupProvider([](const OverlayItem&) { return std::vector<OverlayItem*>(); });
    EXPECT_FALSE(empty.isDrawable());
    // The item itself is as empty as before; the one drawable member makes isDrawable true, while
    // isItemDrawable speaks only for the item.
    empty.setDrawableGroupProvider([&shown](const OverlayItem&) { return std::vector<OverlayItem*>{&shown}; });
    EXPECT_TRUE(empty.isDrawable());
}

TEST(OverlayScene, KeepsItemsClosestFirstAndPicksTheClosest)
{
    ObjectOverlayScene scene;
    QSignalSpy updated(&scene, &OverlayScene::sceneUpdated);
    EXPECT_EQ(nullptr, scene.pick(QPointF(5, 5)));

    const double lowest = -std::numeric_limits<double>::max();
    TestObjectItem large(makeObject(LargeId), lowest, QRectF(0, 0, 10, 10));
    TestObjectItem small(makeObject(SmallId), lowest, QRectF(0, 0, 10, 10));
    TestObjectItem top(makeObject(LargeId), -1, QRectF(20, 20, 10, 10));
    // Set before the item enters, as the scene finds an item's place when it is added.
    top.setPriority(OverlayItem::High);
    scene.addObjectItem(&large);
    scene.addObjectItem(&top);
    scene.addObjectItem(&small);
    EXPECT_EQ(3, updated.count());
    // The first two rectangles have equal z, so the smaller identifier comes first although it was
    // added last. The third leads by its priority.
    EXPECT_EQ((std::vector<OverlayItem*>{&top, &small, &large}), scene.getItems());

    EXPECT_EQ(&small, scene.pick(QPointF(5, 5)));
    // The point lies between the rectangles, which span 0 to 10 and 20 to 30.
    EXPECT_EQ(nullptr, scene.pick(QPointF(15, 15)));
    // Hiding sends the fourth update and lets the pick fall through to the item behind.
    small.setVisible(false);
    EXPECT_EQ(&large, scene.pick(QPointF(5, 5)));
    EXPECT_EQ(4, updated.count()) << "visibility changes repaint";

    // The smaller identifier is closer: it is painted last.
    small.setVisible(true);
    std::vector<const TestObjectItem*> painted;
    small.onDraw = [&] { painted.push_back(&small); };
    large.onDraw = [&] { painted.push_back(&large); };
    QImage image = blankImage();
    QPainter painter(&image);
    scene.draw(painter);
    // The top item is drawn as well, but it has no recorder and so does not appear here.
    EXPECT_EQ((std::vector<const TestObjectItem*>{&large, &small}), painted);

    EXPECT_EQ(&large, scene.findObjectItem(large.getObject()));
    // A new object with the same identifier is not found: the lookup goes by the object, not by
    // its identifier.
    EXPECT_EQ(nullptr, scene.findObjectItem(makeObject(LargeId)));
}

TEST(OverlayScene, EqualItemsEnterBehindTheOnesAlreadyThere)
{
    ObjectOverlayScene scene;
    TestItem first(1.0), second(1.0), third(1.0), closer(2.0);
    scene.addItem(&first);
    scene.addItem(&second);
    scene.addItem(&closer);
    scene.addItem(&third);
    // Plain items with equal z have nothing else to tell them apart, so they keep their order of
    // arrival, and the third goes behind the second. Only the item with z = 2 passes to the front.
    EXPECT_EQ((std::vector<OverlayItem*>{&closer, &first, &second, &third}), scene.getItems());
}

TEST(OverlayScene, RemovingStopsTheItemsSignals)
{
    ObjectOverlayScene scene;
    TestItem item(0), absent(0);
    scene.addItem(&item);
    QSignalSpy updated(&scene, &OverlayScene::sceneUpdated);
    // Removing an item the scene does not hold changes nothing and sends no update.
    scene.removeItem(&absent);
    EXPECT_EQ(0, updated.count());
    scene.removeItem(&item);
    EXPECT_EQ(1, updated.count());
    // If the scene were still connected, this and the next signal would raise the count from 1 to
    // 3.
    item.setVisible(false);
    emit item.presentationChanged();
    EXPECT_EQ(1, updated.count());
    EXPECT_TRUE(scene.getItems().empty());
}

TEST(OverlayScene, NewProviderReachesEveryItemAndResortsOnlyWhenItDiffers)
{
    ObjectOverlayScene scene;
    TestItem a(1.0), b(2.0);
    const TransformProvider provider = SimpleTransformProvider::create(vek::Matrix<double>::Scale(2.0));
    // Set while the scene is empty: items added later receive the provider on entry.
    scene.setViewTransformProvider(provider);
    scene.addItem(&a);
    scene.addItem(&b);
    EXPECT_EQ(provider, a.getViewTransformProvider());
    EXPECT_EQ((std::vector<OverlayItem*>{&b, &a}), scene.getItems());

    a.setZOrder(3.0); // does not move the item by itself
    QSignalSpy changed(&scene, &OverlayScene::viewTransformProviderChanged);
    QSignalSpy updated(&scene, &OverlayScene::sceneUpdated);
    // A separate provider with an equal matrix counts as no change. The scene skips the signals
    // and the sorting, so b stays in front although a now has z = 3 against 2.
    scene.setViewTransformProvider(SimpleTransformProvider::create(vek::Matrix<double>::Scale(2.0)));
    EXPECT_EQ(0, changed.count());
    EXPECT_EQ(0, updated.count());
    EXPECT_EQ((std::vector<OverlayItem*>{&b, &a}), scene.getItems());

    const TransformProvider other = SimpleTransformProvider::create(vek::Matrix<double>::Scale(3.0));
    scene.setViewTransformProvider(other);
    EXPECT_EQ(1, changed.count());
    EXPECT_EQ(1, updated.count());
    EXPECT_EQ(other, b.getViewTransformProvider());
    // A provider that differs triggers the sorting, and only now does a move ahead with its z of
    // 3.
    EXPECT_EQ((std::vector<OverlayItem*>{&a, &b}), scene.getItems());
}

TEST(ObjectOverlayScene, HighlightOfTheLatestGroupIsPaintedUnderTheItem)
{
    ObjectOverlayScene scene;
    TestObjectItem item(makeObject(SmallId), 0, QRectF(40, 40, 20, 20), Qt::blue);
    scene.addObjectItem(&item);
    item.addToHighlightGroup(std::make_shared<HighlightGroupDescription>(Qt::red, 3));
    item.addToHighlightGroup(std::make_shared<HighlightGroupDescription>(Qt::green, 3));

    QImage image = blankImage();
    {
        QPainter painter(&image);
        scene.draw(painter);
    }
    ViewPanesTests::savePicture(image, QStringLiteral("highlight"));
    // The item spans 40 to 60. The pen is 6 wide and centred on the edge, so at the left it covers
    // 37 to 43: x = 41 is hidden by the item, 38 shows the pen and 35 is outside. At the bottom it
    // reaches y = 63, so 61 is green.
    EXPECT_EQ(QColor(Qt::blue), image.pixelColor(50, 50));
    EXPECT_EQ(QColor(Qt::blue), image.pixelColor(41, 50)) << "the inner half of the pen is under the item";
    EXPECT_EQ(QColor(Qt::green), image.pixelColor(38, 50)) << "a pen of 2 x 3 pixels shows 3 outside";
    EXPECT_EQ(QColor(Qt::green), image.pixelColor(50, 61));
    EXPECT_EQ(0, image.pixelColor(35, 50).alpha());
    // The whole image is searched, since the first group must not show through anywhere; the
    // assertion stops at the first hit instead of reporting thousands.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x)
            ASSERT_NE(QColor(Qt::red), image.pixelColor(x, y)) << "only the latest group shows";
    }
}

TEST(ObjectOverlayScene, HiddenItemsAreNotDrawnAndUndrawableOnesGetNoHighlight)
{
    ObjectOverlayScene scene;
    TestObjectItem hidden(makeObject(SmallId), 0, QRectF(10, 10, 20, 20));
    TestObjectItem empty(makeObject(LargeId), 0);
    hidden.setVisible(false);
    // Both items are in the group, so a highlight for either would leave red in the image.
    const auto group = std::make_shared<HighlightGroupDescription>(Qt::red, 4);
    hidden.addToHighlightGroup(group);
    empty.addToHighlightGroup(group);
    scene.addObjectItem(&hidden);
    scene.addObjectItem(&empty);

    QImage image = blankImage();
    {
        QPainter painter(&image);
        scene.draw(painter);
    }
    EXPECT_EQ(0, hidden.draws);
    // The empty item is visible and so still asked to draw, although it has nothing to paint.
    EXPECT_EQ(1, empty.draws);
    EXPECT_EQ(image, blankImage());
}

TEST(ObjectOverlayScene, WaitCursorIsShownForOneDrawAndPoppedWhenDrawingThrows)
{
    ObjectOverlayScene scene;
    TestObjectItem item(makeObject(SmallId), 0, QRectF(10, 10, 20, 20));
    scene.addObjectItem(&item);
    bool waitCursorShown = false;
    // Records the cursor as it is in the middle of a draw. overrideCursor() returns null when none
    // is set, hence the test before shape().
    item.onDraw = [&] {
        waitCursorShown =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    QImage image = blankImage();
    QPainter painter(&image);

    scene.requestWaitCursorForNextFrame();
    scene.draw(painter);
    EXPECT_TRUE(waitCursorShown);
    EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
    EXPECT_FALSE(scene.isWaitCursorRequested());
    // A request covers one frame, so the closure now writes false.
    scene.draw(painter);
    EXPECT_FALSE(waitCursorShown);

    // The exception leaves the draw half way. The cursor and the request must be reset during
    // unwinding, or the application would keep showing the wait cursor.
    item.onDraw = [] { throw std::runtime_error("broken item"); };
    scene.requestWaitCursorForNextFrame();
    EXPECT_THROW(scene.draw(painter), std::runtime_error);
    EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
    EXPECT_FALSE(scene.isWaitCursorRequested());
}

TEST(ObjectOverlayItem, BorderBandLiesOutsideForAPositiveWidthAndInsideForANegativeOne)
{
    QPainterPath square;
    square.addRect(20, 20, 40, 40);
    QPainterPath outside, inside;
    // The sign of the width picks the side on which the band lies, its magnitude how wide it is.
    ObjectOverlayItem::generateBorder(outside, square, 4.0, Qt::SolidLine);
    ObjectOverlayItem::generateBorder(inside, square, -4.0, Qt::SolidLine);
    struct Case
    {
        QPointF point;
        bool inOutside;
        bool inInside;
    };
    // The square spans 20 to 60. The point at x = 17 is 3 outside its left edge and 23 is 3
    // inside, both within a band of 4. The point at x = 10 is too far out, and the centre is in
    // neither band.
    const Case cases[] = {{{17, 40}, true, false},  {{23, 40}, false, true}, {{40, 40}, false, false},
                          {{10, 40}, false, false}, {{40, 62}, true, false}, {{40, 57}, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.inOutside, outside.contains(c.point)) << c.point.x() << ", " << c.point.y();
        EXPECT_EQ(c.inInside, inside.contains(c.point)) << c.point.x() << ", " << c.point.y();
    }
}

TEST(ObjectOverlayItem, PropertiesGiveTheObjectAndTheTruncatedPoints)
{
    // The negative height puts the last corners at y = 2.2 - 4.0 = -1.8, and the right edge is at
    // 1.7 + 3.9 = 5.6.
    TestObjectItem item(makeObject(SmallId), 0, QRectF(1.7, 2.2, 3.9, -4.0));
    EXPECT_EQ(item.getObject().get(), item.property("object").value<QObject*>());
    const QList<QPoint> points = item.property("points").value<QList<QPoint>>();
    // Four corners, and the start again to close the outline.
    ASSERT_EQ(5, points.size());
    EXPECT_EQ(QPoint(1, 2), points[0]);
    EXPECT_EQ(QPoint(5, 2), points[1]);
    // Truncation goes towards zero: 5.6 becomes 5 and -1.8 becomes -1, where rounding down would
    // give -2.
    EXPECT_EQ(QPoint(5, -1), points[2]);
}

} // namespace

/*
 * Checks tool handles in an overlay scene by painting them and reading pixels, by picking points
 * and by counting signals. The fixture writes one single-coloured SVG icon per state into a
 * temporary folder, so the colour of a pixel tells which state was drawn. The tests own their
 * handles and hand the scene raw pointers. A handle's transform gives its place and depth, which
 * the scene's transform provider then maps into the view. Painted images are also saved for
 * looking at.
 */
#include "TestOutput.h"

#include "ViewPanes/Overlay/MultiFrameTransformProvider.h"
#include "ViewPanes/Overlay/SimpleTransformProvider.h"
#include "ViewPanes/Overlay/ToolOverlayItem.h"
#include "ViewPanes/Overlay/ToolOverlayScene.h"

#include "testsupport/TempDir.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace ViewPanes::Overlay;
using M = vek::Matrix<double>;

// Square icons of 10 x 10 from the handle's origin: blue normal, yellow highlighted, red selected.
class ToolOverlayTest : public ::testing::Test
{
protected:
    // The icons are written in the constructor's body because writeIcon needs m_dir, which exists
    // by then.
    ToolOverlayTest()
    {
        m_icons.normal = writeIcon("normal.svg", "#0000ff");
        m_icons.highlighted = writeIcon("highlighted.svg", "#ffff00");
        m_icons.selected = writeIcon("selected.svg", "#ff0000");
    }

    QString writeIcon(const char* name, const char* color)
    {
        const QString path = QString::fromStdString(m_dir.file(name).string());
        // The file is closed and flushed when this local goes out of scope, so the icon is
        // complete before a handle reads it.
        QFile file(path);
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                                  "<path d=\"M0 0 L10 0 L10 10 L0 10 Z\" fill=\"%1\"/></svg>")
                       .arg(QLatin1String(color))
                       .toUtf8());
        return path;
    }

    // A handle whose icon sits at (x, y) in the view at depth z.
    std::unique_ptr<ToolOverlayItem> handleAt(double x, double y, double z)
    {
        auto handle = std::make_unique<ToolOverlayItem>(m_icons);
        handle->setTransform(M::Translate(x, y, z));
        return handle;
    }

    QImage paint(ToolOverlayScene& scene, const char* name)
    {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined content. Starting from transparent also lets the tests read
        // alpha 0 as "nothing was drawn here".
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is saved and returned.
            QPainter painter(&image);
            scene.draw(painter);
        }
        ViewPanesTests::savePicture(image, QString::fromLatin1(name));
        return image;
    }

    TestSupport::TempDir m_dir;
    ToolOverlayIcons m_icons{QString(), QString(), QString()};
};

TEST_F(ToolOverlayTest, SelectedHandleShowsItsSelectedIconOnTopOfTheOthers)
{
    ToolOverlayScene scene;
    auto back = handleAt(20, 20, 1.0);
    auto front = handleAt(25, 25, 2.0);
    scene.addToolItem(back.get());
    scene.addToolItem(front.get());
    // Items are listed front to back, the largest z first: 2.0 before 1.0.
    EXPECT_EQ((std::vector<OverlayItem*>{front.get(), back.get()}), scene.getItems());
    EXPECT_EQ(OverlayItem::Top, back->getPriority());

    // With both flags set, the red pixels below show that the selected icon wins over the
    // highlighted one.
    back->setHighlighted(true);
    back->setSelected(true);
    const QImage image = paint(scene, "handle-selected-on-top");
    // The back icon covers 20 to 30 and the front one 25 to 35 on both axes. So (27, 27) lies in
    // both, (33, 33) only in the front one and (22, 22) only in the back one.
    EXPECT_EQ(QColor(Qt::red), image.pixelColor(27, 27)) << "the selected back handle covers the front one";
    EXPECT_EQ(QColor(Qt::blue), image.pixelColor(33, 33));
    EXPECT_EQ(QColor(Qt::red), image.pixelColor(22, 22));
}

TEST_F(ToolOverlayTest, OnlyTheFrontmostHandleOfEachStateIsDrawn)
{
    ToolOverlayScene scene;
    // None of the four icons overlap, so a missing one was left out and not covered by another.
    auto front = handleAt(10, 10, 2.0);
    auto back = handleAt(50, 50, 1.0);
    auto hovered = handleAt(70, 10, 0.5);
    auto hoveredBehind = handleAt(70, 50, 0.1);
    for (ToolOverlayItem* handle : {front.get(), back.get(), hovered.get(), hoveredBehind.get()})
        scene.addToolItem(handle);
    front->setSelected(true);
    back->setSelected(true);
    hovered->setHighlighted(true);
    hoveredBehind->setHighlighted(true);
    const QImage image = paint(scene, "handle-one-per-state");
    EXPECT_EQ(QColor(Qt::red), image.pixelColor(15, 15));
    // Selected as well, but at z 1.0 behind the selected handle at 2.0, so it is skipped. The
    // highlighted pair goes the same way: 0.5 is drawn, 0.1 is not.
    EXPECT_EQ(0, image.pixelColor(55, 55).alpha());
    EXPECT_EQ(QColor(Qt::yellow), image.pixelColor(75, 15));
    EXPECT_EQ(0, image.pixelColor(75, 55).alpha());
}

TEST_F(ToolOverlayTest, StatesSignalOnlyOnChangeAndRepaintTheScene)
{
    ToolOverlayScene scene;
    auto handle = handleAt(0, 0, 0);
    scene.addToolItem(handle.get());
    // The spies are set up after the handle was added, so adding it is not counted.
    QSignalSpy selection(handle.get(), &ToolOverlayItem::selectionChanged);
    QSignalSpy highlighting(handle.get(), &ToolOverlayItem::highlightingChanged);
    QSignalSpy updated(&scene, &OverlayScene::sceneUpdated);
    handle->setSelected(true);
    // Repeating a state, or clearing one that is not set, changes nothing. Of the four calls two
    // are real changes: one signal each, and two scene updates.
    handle->setSelected(true);
    handle->setHighlighted(false);
    handle->setHighlighted(true);
    EXPECT_EQ(1, selection.count());
    EXPECT_EQ(1, highlighting.count());
    EXPECT_EQ(2, updated.count());

    scene.removeToolItem(handle.get());
    // Cleared after the removal, so that only an update caused by the handle's own change would
    // count. The next call is a real change, but the scene no longer listens.
    updated.clear();
    handle->setSelected(false);
    EXPECT_EQ(0, updated.count());
}

TEST_F(ToolOverlayTest, HiddenHandleIsDrawnButNotPicked)
{
    ToolOverlayScene scene;
    auto handle = handleAt(40, 40, 0);
    scene.addToolItem(handle.get());
    EXPECT_EQ(handle.get(), scene.pick(QPointF(45, 45)));
    EXPECT_EQ(nullptr, scene.pick(QPointF(55, 45)));
    // Visibility only affects picking: the same point misses from here on, while the icon is still
    // painted.
    handle->setVisible(false);
    EXPECT_EQ(nullptr, scene.pick(QPointF(45, 45)));
    EXPECT_EQ(QColor(Qt::blue), paint(scene, "handle-hidden").pixelColor(45, 45));
}

TEST_F(ToolOverlayTest, HandleWithoutIconsDrawsNothingAndIsNeverPicked)
{
    ToolOverlayScene scene;
    ToolOverlayItem handle;
    scene.addToolItem(&handle);
    EXPECT_EQ(nullptr, scene.pick(QPointF(0, 0)));
    QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // Comparing the whole image catches a stray pixel anywhere, not only near the handle's origin.
    EXPECT_EQ(blank, paint(scene, "handle-without-icons"));
}

TEST_F(ToolOverlayTest, NewProviderMovesIconsAndDepthBeforeTheSceneSorts)
{
    ToolOverlayScene scene;
    auto a = handleAt(10, 10, 1.0);
    auto b = handleAt(50, 10, 2.0);
    scene.addToolItem(a.get());
    scene.addToolItem(b.get());
    EXPECT_EQ((std::vector<OverlayItem*>{b.get(), a.get()}), scene.getItems());

    // Moves everything 20 pixels down and turns depth round.
    scene.setViewTransformProvider(SimpleTransformProvider::create(M::Translate(0.0, 20.0, 0.0) * M::Scale(1, 1, -1)));
    // Depths 1.0 and 2.0 become -1.0 and -2.0, so a is now in front and the list turns round.
    // Sorting by the old depths would leave b first.
    EXPECT_EQ(-1.0, a->getZOrder());
    EXPECT_EQ(-2.0, b->getZOrder());
    EXPECT_EQ((std::vector<OverlayItem*>{a.get(), b.get()}), scene.getItems());
    // The icon of a moved from y 10..20 to y 30..40, so its old place misses and (15, 35) hits.
    EXPECT_EQ(nullptr, scene.pick(QPointF(15, 15)));
    EXPECT_EQ(a.get(), scene.pick(QPointF(15, 35)));
}

TEST_F(ToolOverlayTest, MultiFrameProviderPlacesTheHandleThroughTheFrameNearestTheModelOrigin)
{
    using P3 = vek::Point<double, 3>;
    using V3 = vek::Vector<double, 3>;
    // The first frame's plane is y = 5; the second, laid 10 mm to the right of it in the view, passes through
    // the model origin.
    const vek::Frame<double> far(P3(0, 5, 0), V3(1, 0, 0), V3(0, 0, 1), 10, 10);
    const vek::Frame<double> near(P3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), 10, 10);
    ToolOverlayScene scene;
    scene.setViewTransformProvider(MultiFrameTransformProvider::create({far, near}, M::Scale(2.0), M()));
    auto handle = std::make_unique<ToolOverlayItem>(m_icons);
    // The icon stands in the frames' orientation at the model origin.
    handle->setTransform(M(P3(0, 0, 0), V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0)));
    scene.addToolItem(handle.get());
    // The model origin is 5 away from the plane of far and 0 from that of near, so near is used.
    // Through far the icon would start at x = 0 and cover (5, 5), which the next check rules out.
    EXPECT_EQ(handle.get(), scene.pick(QPointF(25, 5))) << "the icon starts at 2 x (10, 0)";
    EXPECT_EQ(nullptr, scene.pick(QPointF(5, 5)));
}

TEST(ToolOverlayDeathTest, UnreadableIconIsFatal)
{
    const ToolOverlayIcons icons(QStringLiteral("/nonexistent/normal.svg"), QStringLiteral("/nonexistent/h.svg"),
                                 QStringLiteral("/nonexistent/s.svg"));
    // None of the three files exist; the message names the one for the normal state.
    EXPECT_DEATH(ToolOverlayItem item(icons),
                 "ToolOverlayItem: cannot parse SVG icon file for normal state: /nonexistent/normal.svg");
}

} // namespace

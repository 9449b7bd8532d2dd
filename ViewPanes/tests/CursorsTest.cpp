/*
 * Checks the cursors of the views, the images behind them, and the filter that decides which
 * object classes can be highlighted. A CursorsCache is published in the objects pool, where the
 * static getters of Cursors look up their cursor by name. Cursors::initialize() has to fill the
 * cache first; until then a getter warns and answers with the arrow. The resource tests read the
 * image files directly and need no cache.
 */
#include "ViewPanes/Cursors.h"
#include "ViewPanes/CursorsCache.h"
#include "ViewPanes/HighlightableObjectsFilter.h"

#include "UiCommons/PainterPathContainer.h"
#include "UiCommons/ParseSvg.h"
#include "testsupport/LogCapture4cplus.h"

#include <Core/ObjectsPool.h>
#include <Model/Dom/Implant.h>
#include <Model/Dom/Nerve.h>

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>

namespace {

using ViewPanes::Cursors;
using ViewPanes::CursorsCache;

// A cursors cache published in the objects pool for the test's life, as the views module does.
class CursorsTest : public ::testing::Test
{
protected:
    CursorsTest()
    {
        // The cache is created by its member initialiser before this body runs. The name must stay
        // as it is, since the getters find the cache in the pool and not through the fixture.
        EXPECT_TRUE(Core::ObjectsPool::getInstance().add(m_cache, QStringLiteral("ViewPanes::CursorsCache"), true));
    }
    // Takes the cache out again, so that the next test can publish a fresh, unfilled one under the
    // same name.
    ~CursorsTest() override { Core::ObjectsPool::getInstance().erase(m_cache); }

    CursorsCache* m_cache = new CursorsCache;
};

// The names the cursors are stored under. For those loaded from resources the name is the resource
// path; the arrow has a plain name because it is a standard shape.
const char* const CursorKeys[] = {"Arrow standard cursor",   ":/Cursors/BrightnessContrast.png",
                                  ":/Cursors/Forbidden.png", ":/Cursors/Pan.svg",
                                  ":/Cursors/Rotate.svg",    ":/Cursors/Zoom.svg",
                                  ":/Cursors/ZoomIn.svg",    ":/Cursors/ZoomOut.svg"};

TEST_F(CursorsTest, UnfilledCacheAnswersTheArrowWithAWarning)
{
    TestSupport::LogCapture4cplus log;
    const QCursor& cursor = Cursors::getPanCursor();
    EXPECT_EQ(Qt::ArrowCursor, cursor.shape());
    const auto warnings = log.find("CursorsCache: cannot find cursor: :/Cursors/Pan.svg");
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(30000, warnings.front().level);
    // Starts as true, so the check passes only if find() really writes false for an unknown name.
    bool found = true;
    m_cache->find(QStringLiteral("nothing"), &found);
    EXPECT_FALSE(found);
}

TEST_F(CursorsTest, InitializeFillsTheEightCursorsFromTheResources)
{
    // Capturing starts before initialize(), so the log holds both the additions and any failed
    // lookups further down.
    TestSupport::LogCapture4cplus log;
    Cursors::initialize();
    for (const char* key : CursorKeys) {
        bool found = false;
        m_cache->find(QString::fromLatin1(key), &found);
        EXPECT_TRUE(found) << key;
        EXPECT_TRUE(log.contains(std::string("CursorsCache: adding cursor: ") + key)) << key;
    }
    EXPECT_EQ(Qt::ArrowCursor, Cursors::getArrowCursor().shape());
    EXPECT_EQ(QSize(29, 29), Cursors::getPanCursor().pixmap().size());
    EXPECT_EQ(QSize(29, 29), Cursors::getZoomOutCursor().pixmap().size());
    EXPECT_EQ(QSize(32, 32), Cursors::getForbiddenCursor().pixmap().size());
    EXPECT_EQ(QSize(32, 32), Cursors::getBrightnessContrastCursor().pixmap().size());
    // A cursor made from a pixmap reports BitmapCursor; the arrow fallback would report
    // ArrowCursor.
    EXPECT_EQ(Qt::BitmapCursor, Cursors::getRotateCursor().shape());
    EXPECT_FALSE(Cursors::getZoomCursor().pixmap().isNull());
    EXPECT_FALSE(Cursors::getZoomInCursor().pixmap().isNull());
    // Covers all the getters called above: none of them fell back to the arrow.
    EXPECT_TRUE(log.find("cannot find").empty());

    // A second add under a name replaces the cursor.
    m_cache->add(QStringLiteral(":/Cursors/Pan.svg"), QCursor(Qt::CrossCursor));
    // The getter reads the cache on every call, so the replacement shows at once.
    EXPECT_EQ(Qt::CrossCursor, Cursors::getPanCursor().shape());
}

TEST(ViewResources, EveryImageLoads)
{
    // Stops here if SVG support is missing, since otherwise each SVG below would fail with a less
    // telling message.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("svg")) << "the qsvg image plugin is missing";
    struct Case
    {
        const char* path;
        QSize size;
    };
    const Case cases[] = {{":/Cursors/BrightnessContrast.png", {32, 32}},
                          {":/Cursors/Forbidden.png", {32, 32}},
                          {":/Cursors/Pan.svg", {29, 29}},
                          {":/Cursors/Rotate.svg", {29, 29}},
                          {":/Cursors/Zoom.svg", {29, 29}},
                          {":/Cursors/ZoomIn.svg", {29, 29}},
                          {":/Cursors/ZoomOut.svg", {29, 29}},
                          {":/Chrome.jpg", {168, 117}}};
    for (const Case& c : cases) {
        const QImage image(QString::fromLatin1(c.path));
        EXPECT_FALSE(image.isNull()) << c.path;
        // For an SVG this is the size the plugin renders by default, taken from the file itself.
        EXPECT_EQ(c.size, image.size()) << c.path;
    }
}

TEST(ViewResources, FixationScrewIconMarksTheScrewColouredParts)
{
    UiCommons::PainterPathContainer icon;
    ASSERT_TRUE(UiCommons::parseSvgFile(QStringLiteral(":/Icons/PanoramicFixationScrew.svg"), icon));
    std::set<QRgb> colours;
    QRectF bounds;
    for (const auto& path : icon.getPaths()) {
        // A set keeps each colour once, so the counts below ask whether a colour occurs, not how
        // many parts have it.
        colours.insert(path->getBrush().color().rgba());
        bounds = bounds.united(path->getPath().boundingRect());
    }
    EXPECT_EQ(1u, colours.count(QColor(QStringLiteral("#c8c8c8")).rgba()));
    EXPECT_EQ(1u, colours.count(QColor(QStringLiteral("#ffffff")).rgba()));
    // The origin, which lands on the platform point, is the middle of the head's underside.
    EXPECT_LT(bounds.left(), 0.0);
    // Equal reach to both sides puts x = 0 in the middle of the icon; an off-centre drawing would
    // sit beside its platform point.
    EXPECT_DOUBLE_EQ(-bounds.left(), bounds.right());
    EXPECT_LE(bounds.top(), 0.0);
    EXPECT_GT(bounds.bottom(), 0.0);
}

TEST(HighlightableObjectsFilter, OnlyTheExactClassCounts)
{
    ViewPanes::HighlightableObjectsFilter filter;
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
    // The class name is stored as given and derived classes are not included, which the next check
    // shows with an implant.
    EXPECT_TRUE(filter.setHighlightable(Model::Dom::Screw::staticMetaObject.className(), true));
    EXPECT_FALSE(filter.isHighlightable(implant)) << "an implant is a screw, but not a Model::Dom::Screw itself";
    // Given an object, the filter registers the class and not that one instance, so the lookup by
    // class name below succeeds too.
    EXPECT_TRUE(filter.setHighlightable(implant, true));
    EXPECT_TRUE(filter.isHighlightable(implant));
    EXPECT_TRUE(filter.isHighlightable(Model::Dom::Implant::staticMetaObject.className()));
    EXPECT_FALSE(filter.isHighlightable(nerve));

    // Null is refused in both forms. The explicit types are needed because a bare nullptr would
    // fit either overload.
    EXPECT_FALSE(filter.setHighlightable(std::shared_ptr<Model::Dom::Object>(), true));
    EXPECT_FALSE(filter.setHighlightable(static_cast<const char*>(nullptr), true));
    EXPECT_FALSE(filter.isHighlightable(std::shared_ptr<Model::Dom::Object>()));
    EXPECT_FALSE(filter.isHighlightable(static_cast<const char*>(nullptr)));

    EXPECT_TRUE(filter.setHighlightable(implant, false));
    // Clearing twice succeeds both times: the result says that the argument was usable, not that
    // the state changed.
    EXPECT_TRUE(filter.setHighlightable(implant, false));
    EXPECT_FALSE(filter.isHighlightable(implant));
}

} // namespace

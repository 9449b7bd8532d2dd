/*
 * Checks that SVG path data and whole SVG documents turn into the expected painter paths, pens and
 * brushes. The path data tests send a string through parsed(), flatten the result with
 * elementsOf() and compare it with a hand-calculated list in same(), or look at single elements
 * where arcs give rounded values. The document tests fill a fresh PainterPathContainer and look at
 * its paths by index, in document order. Return value and content are checked separately, because
 * a failed parse still leaves behind what it had added before the error.
 */
#include "UiCommons/ParseSvg.h"
#include "UiCommons/PainterPathContainer.h"

#include "testsupport/TempDir.h"

#include <QFile>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Kind = QPainterPath::ElementType;

// Plain copy of a painter path element, so that expected paths can be written as brace lists in
// the tables.
struct Element
{
    Kind kind;
    double x;
    double y;
};

// A cubic takes up three elements: Curve holds the first control point, then one Data the second
// control point and another Data the end point. Moves and lines take one each.
constexpr Kind Move = QPainterPath::MoveToElement;
constexpr Kind Line = QPainterPath::LineToElement;
constexpr Kind Curve = QPainterPath::CurveToElement;
constexpr Kind Data = QPainterPath::CurveToDataElement;

std::vector<Element> elementsOf(const QPainterPath& path)
{
    std::vector<Element> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.push_back({e.type, e.x, e.y});
    }
    return elements;
}

// Gives the kind as its enum number, so "1(10.000000,0.000000)" is a line to (10, 0). Coordinates
// show six decimals, while same() compares more finely: two paths can differ and still print
// alike.
std::string describe(const std::vector<Element>& elements)
{
    std::string text;
    for (const Element& e : elements)
        text += std::to_string(static_cast<int>(e.kind)) + "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") ";
    return text;
}

bool same(const std::vector<Element>& actual, const std::vector<Element>& expected)
{
    // The sizes must match before the loop, which uses the index of actual on expected as well.
    if (actual.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Kinds must be equal, but coordinates get a small absolute tolerance, since values such
        // as 20.0 / 3 may be rounded differently by the parser and the table.
        if (actual[i].kind != expected[i].kind || std::fabs(actual[i].x - expected[i].x) > 1e-9 ||
            std::fabs(actual[i].y - expected[i].y) > 1e-9)
            return false;
    }
    return true;
}

// Returns the path even when parsing fails, so that tests can check what was kept. The result flag
// is dropped when o_ok is null. The text is decoded as UTF-8, which the no-break space in one of
// the cases depends on.
QPainterPath parsed(const char* data, bool* o_ok = nullptr)
{
    QPainterPath path;
    const bool ok = UiCommons::parseSvgPathData(QString::fromUtf8(data), path);
    if (o_ok)
        *o_ok = ok;
    return path;
}

} // namespace

TEST(ParseSvgPathData, CommandsAndNumberForms)
{
    // Quadratics are expected as cubics whose controls lie two thirds of the way from each end to
    // the quadratic control. For "M0 0 Q5 10 10 0" that gives (10/3, 20/3) from the start and
    // (20/3, 20/3) from the end. Further number pairs after a move are lines, relative ones after
    // m: "m10 10 20 20" ends at (30, 30). An incomplete argument list, as in "L10", and an unknown
    // letter without arguments add nothing, yet still count as success.
    const struct
    {
        const char* data;
        std::vector<Element> expected;
    } cases[] = {
        {"M10 10 20 20 30 10", {{Move, 10, 10}, {Line, 20, 20}, {Line, 30, 10}}},
        {"m10 10 20 20", {{Move, 10, 10}, {Line, 30, 30}}},
        {"M0 0 L10 0 10 10 Z", {{Move, 0, 0}, {Line, 10, 0}, {Line, 10, 10}, {Line, 0, 0}}},
        {"M0,0L10,0,10,10z", {{Move, 0, 0}, {Line, 10, 0}, {Line, 10, 10}, {Line, 0, 0}}},
        {"M5 5 H10 V20 h-3 v-4", {{Move, 5, 5}, {Line, 10, 5}, {Line, 10, 20}, {Line, 7, 20}, {Line, 7, 16}}},
        {"M0 0 L10-5", {{Move, 0, 0}, {Line, 10, -5}}},
        {"M0 0 L0.5.5", {{Move, 0, 0}, {Line, 0.5, 0.5}}},
        {"M0 0 L1e1 -2.5E-1", {{Move, 0, 0}, {Line, 10, -0.25}}},
        {"\tM 1\u00a02\n,3 4", {{Move, 1, 2}, {Line, 3, 4}}},
        {"M0 0 C0 10 10 10 10 0", {{Move, 0, 0}, {Curve, 0, 10}, {Data, 10, 10}, {Data, 10, 0}}},
        {"M1 1 c0 10 10 10 10 0", {{Move, 1, 1}, {Curve, 1, 11}, {Data, 11, 11}, {Data, 11, 1}}},
        // S after C mirrors the second control (10, 10) about the current point (10, 0).
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0",
         {{Move, 0, 0},
          {Curve, 0, 10},
          {Data, 10, 10},
          {Data, 10, 0},
          {Curve, 10, -10},
          {Data, 20, -10},
          {Data, 20, 0}}},
        // S after anything else starts at the current point.
        {"M0 0 Q5 10 10 0 S20 -10 20 0",
         {{Move, 0, 0},
          {Curve, 10.0 / 3, 20.0 / 3},
          {Data, 20.0 / 3, 20.0 / 3},
          {Data, 10, 0},
          {Curve, 10, 0},
          {Data, 20, -10},
          {Data, 20, 0}}},
        // T after Q reflects the control (5, 10) to (15, -10).
        {"M0 0 Q5 10 10 0 T20 0",
         {{Move, 0, 0},
          {Curve, 10.0 / 3, 20.0 / 3},
          {Data, 20.0 / 3, 20.0 / 3},
          {Data, 10, 0},
          {Curve, 10 + 10.0 / 3, -20.0 / 3},
          {Data, 10 + 20.0 / 3, -20.0 / 3},
          {Data, 20, 0}}},
        {"M0 0 c0 10 10 10 10 0 s10 -10 10 0",
         {{Move, 0, 0},
          {Curve, 0, 10},
          {Data, 10, 10},
          {Data, 10, 0},
          {Curve, 10, -10},
          {Data, 20, -10},
          {Data, 20, 0}}},
        {"M1 1 q4 9 9 -1 t10 0",
         {{Move, 1, 1},
          {Curve, 1 + 8.0 / 3, 7},
          {Data, 20.0 / 3, 20.0 / 3},
          {Data, 10, 0},
          {Curve, 10 + 10.0 / 3, -20.0 / 3},
          {Data, 10 + 20.0 / 3, -20.0 / 3},
          {Data, 20, 0}}},
        // T without a quadratic before it uses the current point: a straight quadratic.
        {"M0 0 L10 0 T20 0", {{Move, 0, 0}, {Line, 10, 0}, {Curve, 10, 0}, {Data, 10 + 10.0 / 3, 0}, {Data, 20, 0}}},
        {"M0 0 L10", {{Move, 0, 0}}},
        {"M0 0 X", {{Move, 0, 0}}},
        {"", {}},
        // z returns to the subpath's start (1, 1), from which m moves on; the painter path drops the empty one.
        {"M1 1 z m2 2 3 3", {{Move, 3, 3}, {Line, 6, 6}}},
        {"M1 1 L2 2 z l1 0", {{Move, 1, 1}, {Line, 2, 2}, {Line, 1, 1}, {Move, 1, 1}, {Line, 2, 1}}},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so the check passes only if the parser
        // reported success.
        bool ok = false;
        const QPainterPath path = parsed(c.data, &ok);
        EXPECT_TRUE(ok) << c.data;
        EXPECT_TRUE(same(elementsOf(path), c.expected)) << c.data << " gave " << describe(elementsOf(path));
    }
}

// The unknown letter X alone is accepted in the table above; it is the argument after it that
// makes the parse fail.
TEST(ParseSvgPathData, UnknownCommandWithArgumentsFailsKeepingWhatWasAdded)
{
    bool ok = true;
    const QPainterPath path = parsed("M0 0 X 5", &ok);
    EXPECT_FALSE(ok);
    // The one element left is the move to (0, 0).
    EXPECT_EQ(path.elementCount(), 1);

    // The temporary path lives until the end of the full expression, long enough for the call;
    // only the return value matters here.
    EXPECT_FALSE(UiCommons::parseSvgPathData(QStringLiteral("M0 0 L5 5 # 1 2"), *std::make_unique<QPainterPath>()));
}

// A half turn gives one move and two cubics of three elements, seven in all. Radius 1 cannot span
// the 20 units between the end points, so it is scaled by 10 to the smallest that can, and a
// radius of -10 counts as 10. All three inputs therefore describe the same half circle.
TEST(ParseSvgPathData, HalfTurnArcIsTwoCubicsAndSmallRadiiAreScaledUp)
{
    for (const char* data : {"M0 0 A10 10 0 0 1 20 0", "M0 0 A1 1 0 0 1 20 0", "M0 0 a-10 10 0 0 1 20 0"}) {
        const std::vector<Element> elements = elementsOf(parsed(data));
        // Stops the test before the fixed indexes below could run past the end. Index 3 is the end
        // of the first cubic, index 6 the end of the second.
        ASSERT_EQ(elements.size(), 7u) << data;
        EXPECT_EQ(elements[1].kind, Curve);
        EXPECT_EQ(elements[4].kind, Curve);
        // The half circle of radius 10 around (10, 0), through (10, -10) for this sweep direction.
        EXPECT_NEAR(elements[3].x, 10.0, 1e-9) << data;
        EXPECT_NEAR(elements[3].y, -10.0, 1e-9) << data;
        EXPECT_NEAR(elements[6].x, 20.0, 1e-9) << data;
        EXPECT_NEAR(elements[6].y, 0.0, 1e-9) << data;
        // Control points at the standard distance 4/3 * tan(pi / 8) * r from the ends.
        EXPECT_NEAR(elements[1].x, 0.0, 1e-9);
        // About -5.52: tan(pi / 8) is 0.4142, times 4/3 is 0.5523, times the radius 10. The
        // control lies straight above the start because the circle's tangent is vertical there.
        EXPECT_NEAR(elements[1].y, -10.0 * 4.0 / 3.0 * std::tan(M_PI / 8.0), 1e-9);
    }

    // Only the sweep flag differs, so the arc passes through (10, 10) instead of (10, -10).
    const std::vector<Element> otherSweep = elementsOf(parsed("M0 0 A10 10 0 0 0 20 0"));
    ASSERT_EQ(otherSweep.size(), 7u);
    EXPECT_NEAR(otherSweep[3].y, 10.0, 1e-9);

    const std::vector<Element> quarter = elementsOf(parsed("M0 0 A10 10 0 0 1 10 10"));
    // One move and three elements for the single cubic.
    ASSERT_EQ(quarter.size(), 4u) << "a quarter turn is one cubic";
}

TEST(ParseSvgPathData, DegenerateArcsFollowSvgRules)
{
    // The same end point: the arc is left out; a zero radius: a straight line.
    bool ok = false;
    // The line after the left-out arc shows that parsing goes on.
    EXPECT_TRUE(same(elementsOf(parsed("M5 5 A10 10 0 0 1 5 5 L6 6", &ok)), {{Move, 5, 5}, {Line, 6, 6}}));
    EXPECT_TRUE(ok);
    // The relative line ends at (21, 1), which proves that the straight line replacing the arc
    // moved the current point to (20, 0).
    EXPECT_TRUE(same(elementsOf(parsed("M0 0 A0 10 0 0 1 20 0 l1 1")), {{Move, 0, 0}, {Line, 20, 0}, {Line, 21, 1}}));
    EXPECT_TRUE(same(elementsOf(parsed("M0 0 a10 0 0 0 1 20 5")), {{Move, 0, 0}, {Line, 20, 5}}));
}

// Covers both flags with values that are too large, negative or fractional, and some far beyond
// the range of an int. In the last input the first arc is valid and the fault sits in the repeated
// argument set after it.
TEST(ParseSvgPathData, ArcFlagsOtherThanZeroOrOneAreMalformed)
{
    for (const char* data : {"M0 0 A10 10 0 2 1 20 0", "M0 0 A10 10 0 0 -1 20 0", "M0 0 A10 10 0 0.5 1 20 0",
                             "M0 0 A10 10 0 1e300 1 20 0", "M0 0 a10 10 0 0 1 20 0 10 10 0 0 9e18 5 5"}) {
        bool ok = true;
        const QPainterPath path = parsed(data, &ok);
        EXPECT_FALSE(ok) << data;
        EXPECT_NE(path.elementCount(), 0) << "what came before the arc stays: " << data;
    }
    bool ok = false;
    // Flags are judged by their numeric value, not their spelling: 1e0 is one and 0.0 is zero. The
    // end points are a full diameter apart, so the arc is a half turn whatever the large-arc flag
    // says.
    EXPECT_EQ(elementsOf(parsed("M0 0 A10 10 0 1e0 0.0 20 0", &ok)).size(), 7u);
    EXPECT_TRUE(ok);
}

TEST(ParseSvgPathData, ArcWithoutAFiniteCentreIsAStraightLine)
{
    // Radii that underflow or overflow make the end points meet in the unit-circle space.
    for (const char* data :
         {"M0 0 A1e-320 1e-320 0 0 1 20 0", "M0 0 A1e308 1e308 0 0 1 20 0", "M0 0 A1e308 1e-320 45 1 1 20 0"}) {
        bool ok = false;
        EXPECT_TRUE(same(elementsOf(parsed(data, &ok)), {{Move, 0, 0}, {Line, 20, 0}}))
            << data << " gave " << describe(elementsOf(parsed(data)));
        EXPECT_TRUE(ok) << data;
    }
}

TEST(ParseSvg, AttributesOfPathsAndGroups)
{
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg">
        <path d="M0 0 L10 0 L10 10 Z" fill="none" stroke="#ff0000"/>
        <path d="M0 0 L10 0 L10 10 Z"/>
        <g opacity="0.5" fill="black">
            <path d="M0 0 L1 1" stroke="blue"/>
        </g>
        <path d="M0 0 L1 1" stroke="red" stroke-width="2px" stroke-linecap="Round" stroke-linejoin="BEVEL"
              stroke-miterlimit="7" fill-rule="nonzero" fill="#00ff00" fill-opacity="0.25"/>
        <path d="M0 0 L1 1" fill-rule="EvenOdd" stroke-opacity="0.5" stroke="#000000"/>
        <G><PATH d="M0 0"/></G>
        <text>ignored</text>
        <circle r="5"/>
    </svg>)";
    UiCommons::PainterPathContainer container;
    ASSERT_TRUE(UiCommons::parseSvg(QString::fromUtf8(svg), container));
    const auto& paths = container.getPaths();
    // The text and circle elements add no path. The upper-case tags do, so element names match in
    // any case.
    ASSERT_EQ(paths.size(), 6u);

    EXPECT_FALSE(paths[0]->getBrush().color().isValid()) << "fill none switches the fill off";
    EXPECT_EQ(paths[0]->getPen().color(), QColor(255, 0, 0));

    EXPECT_FALSE(paths[1]->getPen().color().isValid()) << "no stroke by default";
    EXPECT_EQ(paths[1]->getBrush().color(), QColor(Qt::black)) << "filled black by default";
    EXPECT_EQ(paths[1]->getPen().capStyle(), Qt::FlatCap);
    EXPECT_EQ(paths[1]->getPen().joinStyle(), Qt::MiterJoin);
    EXPECT_DOUBLE_EQ(paths[1]->getPen().miterLimit(), 4.0);
    EXPECT_DOUBLE_EQ(paths[1]->getPen().widthF(), 1.0);
    // Odd-even is the result when no fill-rule is given, so it is the nonzero path at index 3 that
    // shows the attribute being read.
    EXPECT_EQ(paths[1]->getPath().fillRule(), Qt::OddEvenFill);

    // The group's opacity reaches both the fill inherited from the group and the stroke set on the
    // path itself. The tolerance is one step of an 8-bit alpha.
    EXPECT_NEAR(paths[2]->getBrush().color().alphaF(), 0.5, 1.0 / 255);
    EXPECT_NEAR(paths[2]->getPen().color().alphaF(), 0.5, 1.0 / 255);
    EXPECT_EQ(paths[2]->getPen().color().blue(), 255);

    // The px suffix is accepted, and the mixed-case keywords below match as well.
    EXPECT_DOUBLE_EQ(paths[3]->getPen().widthF(), 2.0);
    EXPECT_EQ(paths[3]->getPen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(paths[3]->getPen().joinStyle(), Qt::BevelJoin);
    EXPECT_DOUBLE_EQ(paths[3]->getPen().miterLimit(), 7.0);
    EXPECT_EQ(paths[3]->getPath().fillRule(), Qt::WindingFill);
    EXPECT_NEAR(paths[3]->getBrush().color().alphaF(), 0.25, 1.0 / 255);

    EXPECT_EQ(paths[4]->getPath().fillRule(), Qt::OddEvenFill);
    EXPECT_NEAR(paths[4]->getPen().color().alphaF(), 0.5, 1.0 / 255);

    EXPECT_TRUE(paths[5]->getTransform().IsKnownIdentity());
}

TEST(ParseSvg, MalformedValuesFailOnPathsAndEndAttributesOnGroups)
{
    // Each row gives a document, the expected return value and the number of paths left in the
    // container. A bad value on a path ends the parse: of three paths with a faulty second one,
    // only the first remains. The same kind of error on a group does not fail the document, and a
    // path without data is still added. The cap and join rows swap keywords that are valid only
    // for the other attribute.
    const struct
    {
        const char* svg;
        bool ok;
        std::size_t paths;
    } cases[] = {
        {R"(<svg><path d="M0 0" stroke-width="2em"/></svg>)", false, 0},
        {R"(<svg><path d="M0 0" stroke-linecap="bevel"/></svg>)", false, 0},
        {R"(<svg><path d="M0 0" stroke-linejoin="butt"/></svg>)", false, 0},
        {R"(<svg><path d="M0 0" fill-rule="odd"/></svg>)", false, 0},
        {R"(<svg><path d="M0 0" opacity="half"/></svg>)", false, 0},
        {R"(<svg><path d="M0 0"/><path d="M0 0 X 1"/><path d="M0 0"/></svg>)", false, 1},
        {R"(<svg><g stroke-width="thick"><path d="M0 0"/></g></svg>)", true, 1},
        {R"(<svg><path/></svg>)", true, 1},
        {R"(<svg></svg>)", true, 0},
        {R"(<html><path d="M0 0"/></html>)", false, 0},
        {R"(<svg><path d="M0 0")", false, 0},
    };
    for (const auto& c : cases) {
        UiCommons::PainterPathContainer container;
        EXPECT_EQ(UiCommons::parseSvg(QString::fromUtf8(c.svg), container), c.ok) << c.svg;
        EXPECT_EQ(container.getPaths().size(), c.paths) << c.svg;
    }
}

TEST(ParseSvg, GroupAttributesBeforeAMalformedOneStayAndMalformedOpacityMakesChildrenTransparent)
{
    UiCommons::PainterPathContainer container;
    ASSERT_TRUE(UiCommons::parseSvg(
        QStringLiteral(R"(<svg><g stroke="#0000ff" stroke-width="bad" stroke-linecap="round"><path d="M0 0"/></g>)"
                       R"(<g opacity="x"><path d="M0 0" fill="#ff0000"/></g>)"
                       R"(<g fill="#00ff00"><path d="M0 0" opacity="0.3"/></g></svg>)"),
        container));
    const auto& paths = container.getPaths();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0]->getPen().color(), QColor(0, 0, 255));
    EXPECT_EQ(paths[0]->getPen().capStyle(), Qt::FlatCap) << "attributes after the malformed one are not applied";
    // A malformed opacity on a group counts as zero and the document still parses, whereas on a
    // path it fails the parse, as the table above shows.
    EXPECT_EQ(paths[1]->getBrush().color().alpha(), 0);
    // Colour equality includes alpha, so this expects a fully opaque green although the path
    // itself has an opacity of 0.3.
    EXPECT_EQ(paths[2]->getBrush().color(), QColor(0, 255, 0)) << "a later opacity keeps an inherited colour";
}

TEST(ParseSvg, FileReadingStopsAtAZeroByteAndMissingFilesFail)
{
    TestSupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("symbol.svg").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The zero byte is added as its own array because a string literal converted to QByteArray
    // would end at it. The bytes after it would not be valid XML, so success means they were not
    // parsed.
    file.write(QByteArray("<svg><path d=\"M0 0 L1 1\"/></svg>") + QByteArray(1, '\0') + QByteArray("garbage"));
    // Closing flushes the buffered bytes to disk before the parser opens the file by its path.
    file.close();

    UiCommons::PainterPathContainer container;
    EXPECT_TRUE(UiCommons::parseSvgFile(path, container));
    EXPECT_EQ(container.getPaths().size(), 1u);
    EXPECT_FALSE(UiCommons::parseSvgFile(path + QStringLiteral(".missing"), container));
    EXPECT_TRUE(UiCommons::parseSvgFile(QStringLiteral(":/Icons/Warning.svg"), container)) << "resources are files";
}

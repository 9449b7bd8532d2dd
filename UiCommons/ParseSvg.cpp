/*
 * Reads the groups and paths of an SVG document into painter paths. parseSvgFile decodes the file
 * and passes the text to parseSvg, whose readGroup walks the element tree with the inherited
 * attributes. For each path element, parseSvgPathData lets PathDataReader split the data into a
 * command letter and its numbers, and executeStep turns them into path segments, with addArc
 * handling arcs. A failure stops the whole parse, but shapes appended before it stay in the
 * container.
 */
#include "UiCommons/ParseSvg.h"

#include "UiCommons/PainterPathContainer.h"
#include "UiCommons/internal/SvgPathData.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QPointF>

#include <cmath>
#include <memory>
#include <vector>

namespace UiCommons {

namespace {

using internal::SvgPathData;

constexpr double DegreesToRadians = 0.017453292519943295;
// A quarter turn and a little more: no arc segment spans more than this.
constexpr double MaximumSegmentAngle = 1.5717963267948964;
constexpr double EightThirds = 2.6666666666666665;
constexpr double TwoPi = 6.283185307179586;

// Reads the characters of path data: white space, numbers and command letters.
class PathDataReader
{
public:
    explicit PathDataReader(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_position >= m_text.size(); }
    // Must not be called at the end of the text; callers check atEnd first.
    QChar next() { return m_text.at(m_position++); }

    void skipWhiteSpace()
    {
        while (!atEnd() && m_text.at(m_position).isSpace())
            ++m_position;
    }

    // Numbers until one does not convert (that one's characters are consumed); "10-5" is two numbers, "0.5.5" is
    // 0.5 and .5. Each number may be followed by white space, one comma and white space.
    std::vector<double> readNumbers()
    {
        std::vector<double> numbers;
        while (true) {
            // At a command letter the token is empty and nothing is consumed, so the letter is
            // left for parseSvgPathData to read next.
            const QString token = readNumberToken();
            bool ok = false;
            const double value = token.toDouble(&ok);
            if (!ok || !std::isfinite(value)) {
                skipWhiteSpace();
                return numbers;
            }
            numbers.push_back(value);
            skipWhiteSpace();
            // Only one comma is taken: in "M1,,2 3" the second comma ends the list, is then read
            // as a command and fails the parse.
            if (!atEnd() && m_text.at(m_position) == QLatin1Char(','))
                ++m_position;
            skipWhiteSpace();
        }
    }

private:
    bool peekIs(char character) const { return !atEnd() && m_text.at(m_position) == QLatin1Char(character); }

    void readDigits(QString& io_token)
    {
        while (!atEnd() && m_text.at(m_position).isDigit())
            io_token += m_text.at(m_position++);
    }

    void readSign(QString& io_token)
    {
        if (peekIs('+') || peekIs('-'))
            io_token += m_text.at(m_position++);
    }

    // Takes the longest run shaped like a number: sign, digits, point, digits, exponent. A sign is
    // accepted only at the start or after the exponent letter, so "1.5e-3-2" yields "1.5e-3" and
    // then "-2". The token may be empty or a lone sign, which the conversion in readNumbers
    // rejects.
    QString readNumberToken()
    {
        QString token;
        readSign(token);
        readDigits(token);
        if (peekIs('.'))
            token += m_text.at(m_position++);
        readDigits(token);
        if (peekIs('e') || peekIs('E')) {
            token += m_text.at(m_position++);
            readSign(token);
            readDigits(token);
        }
        return token;
    }

    // A reference, so the text must outlive the reader.
    const QString& m_text;
    int m_position = 0;
};

// The state of one run over path data.
struct PathState
{
    // Where the current subpath began; Z moves the current point back here.
    QPointF start;
    QPointF current;
    // Last control point, used by S and T only when previousCommand belongs to the same curve
    // family.
    QPointF control;
    QChar previousCommand;
};

bool isOneOf(QChar command, const char* commands)
{
    // Stops at the terminator, so the null previousCommand of a fresh state matches nothing.
    for (const char* c = commands; *c; ++c) {
        if (command == QLatin1Char(*c))
            return true;
    }
    return false;
}

// An elliptical arc from the current point, converted from end-point to centre form as SVG 1.1 describes and
// approximated by cubic curves of at most a quarter turn each.
void addArc(QPainterPath& path, const QPointF& from, double rx, double ry, double rotationDegrees, bool largeArc,
            bool sweepFlag, const QPointF& to)
{
    // An arc to its own start point draws nothing; a zero radius makes it a straight line.
    if (from == to)
        return;
    if (rx == 0.0 || ry == 0.0) {
        path.lineTo(to);
        return;
    }
    const double phi = rotationDegrees * DegreesToRadians;
    const double s = std::sin(phi);
    const double c = std::cos(phi);

    // Half the chord, turned into the ellipse's own axes. A check above 1 means the radii cannot
    // span the chord, so both grow by the same ratio: from (0,0) to (10,0) with radii 3, check is
    // 25/9 and the radii become 5.
    const double dx = (from.x() - to.x()) / 2.0;
    const double dy = (from.y() - to.y()) / 2.0;
    const double xPrime = c * dx + s * dy;
    const double yPrime = -s * dx + c * dy;
    const double check = xPrime * xPrime / (rx * rx) + yPrime * yPrime / (ry * ry);
    if (check > 1.0) {
        rx *= std::sqrt(check);
        ry *= std::sqrt(check);
    }

    // This matrix undoes rotation and radii, so the ellipse becomes a unit circle and both end
    // points lie on it.
    const double a00 = c / rx, a01 = s / rx, a10 = -s / ry, a11 = c / ry;
    const double x0 = a00 * from.x() + a01 * from.y();
    const double y0 = a10 * from.x() + a11 * from.y();
    const double x1 = a00 * to.x() + a01 * to.y();
    const double y1 = a10 * to.x() + a11 * to.y();

    const double d = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
    // The centre lies on the perpendicular through the chord's middle, and factor is its distance
    // there in chord lengths. When the radii were enlarged, d is about 4 and rounding can push the
    // value just below 0, where the square root would give NaN.
    double factor = 1.0 / d - 0.25;
    if (factor < 0.0)
        factor = 0.0;
    factor = std::sqrt(factor);
    // Two circles pass through both points; the pair of flags selects the side on which the centre
    // lies.
    if (sweepFlag == largeArc)
        factor = -factor;
    const double xc = 0.5 * (x0 + x1) - factor * (y1 - y0);
    const double yc = 0.5 * (y0 + y1) + factor * (x1 - x0);
    // Radii so large or so small that the end points meet in the unit-circle space: treated as a radius of 0.
    if (!std::isfinite(xc) || !std::isfinite(yc)) {
        path.lineTo(to);
        return;
    }

    const double startAngle = std::atan2(y0 - yc, x0 - xc);
    const double endAngle = std::atan2(y1 - yc, x1 - xc);
    // The difference of two atan2 angles may run the wrong way round. A set sweepFlag needs a
    // positive sweep: from 3.0 to -3.0 the difference is -6.0, which becomes about 0.283.
    double sweep = endAngle - startAngle;
    if (sweep < 0.0 && sweepFlag)
        sweep += TwoPi;
    else if (sweep > 0.0 && !sweepFlag)
        sweep -= TwoPi;

    // Inverse of the matrix above: scales by the radii, then rotates by phi.
    const auto back = [&](double x, double y) { return QPointF(c * rx * x - s * ry * y, s * rx * x + c * ry * y); };
    // A half circle gives 3.1416 / 1.5718 = 1.9987 and so 2 segments; the small margin over a
    // quarter turn keeps rounding from adding a third.
    const int segments = static_cast<int>(std::ceil(std::fabs(sweep / MaximumSegmentAngle)));
    for (int i = 0; i < segments; ++i) {
        const double a = startAngle + i * sweep / segments;
        const double b = startAngle + (i + 1) * sweep / segments;
        const double half = 0.5 * (b - a);
        const double sinQuarter = std::sin(0.5 * half);
        // Length of the control arms on the unit circle, equal to 4/3 of the tangent of a quarter
        // of the segment's angle. For a quarter turn, half is 0.7854 and k is about 0.5523.
        const double k = EightThirds * sinQuarter * sinQuarter / std::sin(half);
        const double p1x = xc + std::cos(a) - k * std::sin(a);
        const double p1y = yc + std::sin(a) + k * std::cos(a);
        const double p3x = xc + std::cos(b);
        const double p3y = yc + std::sin(b);
        const double p2x = p3x + k * std::sin(b);
        const double p2y = p3y - k * std::cos(b);
        path.cubicTo(back(p1x, p1y), back(p2x, p2y), back(p3x, p3y));
    }
}

// The number of arguments of one step of the command; 0 for an unknown command.
int argumentsPerStep(QChar command)
{
    switch (command.toUpper().toLatin1()) {
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'H':
    case 'V':
    // Z takes no numbers, but parseSvgPathData adds a placeholder argument so that it runs as one
    // step.
    case 'Z':
        return 1;
    case 'C':
        return 6;
    case 'S':
    case 'Q':
        return 4;
    case 'A':
        return 7;
    default:
        return 0;
    }
}

// An arc flag is 0 or 1; anything else makes the path data malformed.
bool isFlag(double value)
{
    return value == 0.0 || value == 1.0;
}

// Executes one step of the command with the arguments at a; false when they are malformed.
bool executeStep(QChar& io_command, const double* a, PathState& io_state, QPainterPath& path)
{
    const bool relative = io_command.isLower();
    // Offsets for relative commands, fixed before the step moves the current point; absolute
    // commands add 0.
    const double ox = relative ? io_state.current.x() : 0.0;
    const double oy = relative ? io_state.current.y() : 0.0;
    // Saved before being overwritten, because S and T depend on the command of the step before.
    const QChar previous = io_state.previousCommand;
    io_state.previousCommand = io_command;

    switch (io_command.toUpper().toLatin1()) {
    case 'M':
        io_state.start = io_state.current = QPointF(a[0] + ox, a[1] + oy);
        path.moveTo(io_state.current);
        // Further pairs after a move are lines: "M 0 0 10 0" moves to (0,0) and draws to (10,0).
        // The caller's command changes too, and its step size stays right because both letters
        // take two numbers.
        io_command = relative ? QLatin1Char('l') : QLatin1Char('L');
        break;
    case 'L':
        io_state.current = QPointF(a[0] + ox, a[1] + oy);
        path.lineTo(io_state.current);
        break;
    case 'H':
        io_state.current.setX(a[0] + ox);
        path.lineTo(io_state.current);
        break;
    case 'V':
        io_state.current.setY(a[0] + oy);
        path.lineTo(io_state.current);
        break;
    case 'C': {
        const QPointF first(a[0] + ox, a[1] + oy);
        io_state.control = QPointF(a[2] + ox, a[3] + oy);
        io_state.current = QPointF(a[4] + ox, a[5] + oy);
        path.cubicTo(first, io_state.control, io_state.current);
        break;
    }
    case 'S': {
        // Mirrors the last control point about the current point for a smooth join: control (8,6)
        // and current (10,10) give (12,14). Without a preceding cubic command the current point
        // itself is used.
        const QPointF first = isOneOf(previous, "CcSs") ? 2.0 * io_state.current - io_state.control : io_state.current;
        io_state.control = QPointF(a[0] + ox, a[1] + oy);
        io_state.current = QPointF(a[2] + ox, a[3] + oy);
        path.cubicTo(first, io_state.control, io_state.current);
        break;
    }
    case 'Q':
        io_state.control = QPointF(a[0] + ox, a[1] + oy);
        io_state.current = QPointF(a[2] + ox, a[3] + oy);
        path.quadTo(io_state.control, io_state.current);
        break;
    case 'T':
        // The mirrored point is stored, so a chain of T steps keeps reflecting: after "Q 5 10 10
        // 0", "T 20 0" uses (15,-10).
        io_state.control = isOneOf(previous, "QqTt") ? 2.0 * io_state.current - io_state.control : io_state.current;
        io_state.current = QPointF(a[0] + ox, a[1] + oy);
        path.quadTo(io_state.control, io_state.current);
        break;
    case 'A': {
        if (!isFlag(a[3]) || !isFlag(a[4]))
            return false;
        const QPointF to(a[5] + ox, a[6] + oy);
        addArc(path, io_state.current, std::fabs(a[0]), std::fabs(a[1]), a[2], a[3] == 1.0, a[4] == 1.0, to);
        // Set to the exact target instead of the computed curve end, so rounding in addArc does
        // not carry over into later relative steps.
        io_state.current = to;
        break;
    }
    case 'Z':
        path.closeSubpath();
        io_state.current = io_state.start;
        break;
    default:
        // Unknown letters do not get here, as parseSvgPathData rejects them when argumentsPerStep
        // gives 0.
        break;
    }
    return true;
}

// The state is passed by value: children inherit what the group's attributes set, while siblings
// and the parent are unaffected. Elements other than groups and paths are skipped together with
// their contents.
bool readGroup(const QDomElement& group, SvgPathData state, PainterPathContainer& container)
{
    // A malformed value on a group only ends the attributes of that group.
    internal::applyAttributes(group, state);

    for (QDomElement child = group.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName().toLower();
        if (tag == QLatin1String("g")) {
            if (!readGroup(child, state, container))
                return false;
        } else if (tag == QLatin1String("path")) {
            QPainterPath path;
            if (!parseSvgPathData(child.attribute(QStringLiteral("d")), path))
                return false;
            SvgPathData pathState = state;
            pathState.path = path;
            // Unlike on a group, a malformed value on a path ends the whole parse. Working on
            // pathState keeps this path's attributes from its siblings.
            if (!internal::applyAttributes(child, pathState))
                return false;
            container.appendPath(
                std::make_unique<PainterPath>(pathState.path, pathState.pen, pathState.brush, vek::Matrix<double>()));
        }
    }
    return true;
}

} // namespace

bool parseSvgFile(const QString& fileName, PainterPathContainer& container)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The text ends at the first null byte, if there is one; otherwise all bytes are decoded.
    const int end = bytes.indexOf('\0');
    return parseSvg(QString::fromUtf8(bytes.constData(), end < 0 ? bytes.size() : end), container);
}

bool parseSvg(const QString& text, PainterPathContainer& container)
{
    QDomDocument document;
    if (!document.setContent(text))
        return false;
    // This name is matched exactly, while readGroup compares tags in lower case.
    const QDomElement root = document.firstChildElement(QStringLiteral("svg"));
    if (root.isNull())
        return false;
    return readGroup(root, SvgPathData(), container);
}

bool parseSvgPathData(const QString& pathData, QPainterPath& path)
{
    PathDataReader reader(pathData);
    PathState state;
    reader.skipWhiteSpace();
    while (!reader.atEnd()) {
        QChar command = reader.next();
        reader.skipWhiteSpace();
        std::vector<double> arguments = reader.readNumbers();
        // The placeholder makes the list non-empty, so a plain Z passes the check below and runs.
        if (command == QLatin1Char('Z') || command == QLatin1Char('z'))
            arguments.push_back(0.0);
        if (arguments.empty())
            continue;
        const int perStep = argumentsPerStep(command);
        if (perStep == 0)
            return false;
        // One letter may carry several steps: "L 1 2 3 4" draws two lines. Numbers that do not
        // fill a step are ignored, so "L 1 2 3" draws one. Segments added before a failing step
        // remain in path.
        for (std::size_t used = 0; used + static_cast<std::size_t>(perStep) <= arguments.size(); used += perStep) {
            if (!executeStep(command, arguments.data() + used, state, path))
                return false;
        }
        reader.skipWhiteSpace();
    }
    return true;
}

} // namespace UiCommons

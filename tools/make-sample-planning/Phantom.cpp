/*
 * Gives the tissue value at any point of a synthetic lower jaw built round the arch. The work is
 * split in two: column() finds what depends on (x, y), level() what depends on z, and valueAt()
 * combines them, so a caller going over a grid can reuse both. A point lies inside a super-ellipse
 * when its width term and height term add up to at most 1.
 */
#include "tools/make-sample-planning/Phantom.h"

#include <cmath>

namespace SamplePlanning {

namespace {

const double kPhantomPi = 3.14159265358979323846;

// Tooth profile as (height, share of the crown radius), apex to occlusal tip.
const std::array<std::array<double, 2>, 8> kToothProfile = {{
    {26.0, 0.0},
    {27.0, 0.25},
    {33.0, 0.55},
    {Phantom::kCervicalHeight, 0.77},
    {43.5, 1.0},
    {47.0, 0.85},
    {48.5, 0.55},
    {49.0, 0.0},
}};

// Terms above 1 put a point outside; 2 stands for "far outside" without a power.
double term(double offset, double half, double exponent)
{
    const double ratio = std::abs(offset) / half;
    return ratio > 1.0 ? 2.0 : std::pow(ratio, exponent);
}

} // namespace

double SuperEllipse::widthTerm(double u) const
{
    return term(u, halfWidth, exponent);
}

double SuperEllipse::heightTerm(double z) const
{
    return term(z - centreZ, halfHeight, exponent);
}

// Solves width term + height term = 1 for the width. With exponent 2 and a height term of 0.36 the
// result is 0.8 of halfWidth; above or below the shape it is 0.
double SuperEllipse::halfWidthAt(double z) const
{
    const double height = heightTerm(z);
    return height > 1.0 ? 0.0 : halfWidth * std::pow(1.0 - height, 1.0 / exponent);
}

// The power 2 / exponent turns the two terms of a point into cosine squared and sine squared,
// which add up to 1. pow works on absolute values and copysign restores the sign. The first point
// is not repeated at the end.
std::vector<std::array<double, 2>> SuperEllipse::outline(int count) const
{
    std::vector<std::array<double, 2>> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const double angle = 2.0 * kPhantomPi * index / count;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        points.push_back({std::copysign(halfWidth * std::pow(std::abs(c), 2.0 / exponent), c),
                          centreZ + std::copysign(halfHeight * std::pow(std::abs(s), 2.0 / exponent), s)});
    }
    return points;
}

// Interpolates linearly between knots. Height 30 is halfway from 27 to 33, so the share is 0.4 and
// a crownRadius of 3.5 gives 1.4.
double Tooth::radiusAt(double z) const
{
    if (z <= kToothProfile.front()[0] || z >= kToothProfile.back()[0])
        return 0.0;
    for (std::size_t index = 1; index < kToothProfile.size(); ++index) {
        if (z <= kToothProfile[index][0]) {
            const auto& low = kToothProfile[index - 1];
            const auto& high = kToothProfile[index];
            const double fraction = (z - low[0]) / (high[0] - low[0]);
            return crownRadius * (low[1] + fraction * (high[1] - low[1]));
        }
    }
    return 0.0;
}

// Swaps the knots' order to (radius, height). Both ends have radius 0 and so lie on the tooth's
// axis.
std::vector<std::array<double, 2>> Tooth::profile() const
{
    std::vector<std::array<double, 2>> points;
    for (const auto& knot : kToothProfile)
        points.push_back({crownRadius * knot[1], knot[0]});
    return points;
}

Phantom::Phantom()
    : m_bone{6.0, 13.0, 27.0, 2.4}, m_cancellous{4.2, 11.2, 27.0, 2.4}, m_softTissue{7.5, 15.0, 27.5, 2.4}
{
    // Distances from the midline of lower tooth centres; quadrant 3 is the patient's left (larger arc length).
    m_teeth = {{33, siteOnArch(14.0), 3.5},
               {34, siteOnArch(21.0), 3.5},
               {43, siteOnArch(-14.0), 3.5},
               {44, siteOnArch(-21.0), 3.5}};
    m_implantSites = {
        {35, siteOnArch(28.0), 4.1, 10.0}, {36, siteOnArch(37.0), 4.8, 11.5}, {46, siteOnArch(-37.0), 4.8, 10.0}};
    // From below the second premolar (mental foramen) back to near the end of the arch.
    const double end = m_arch.getMidline() - 2.0;
    // The smaller arc length comes first in each pair, as column() tests for s between sBegin and
    // sEnd.
    m_nerves = {{siteOnArch(-end), siteOnArch(-26.0)}, {siteOnArch(26.0), siteOnArch(end)}};
}

Phantom::Column Phantom::column(double x, double y) const
{
    Column result;
    for (std::size_t index = 0; index < m_teeth.size(); ++index) {
        const vek::Point<double, 3> axis = m_arch.place(m_teeth[index].s, 0.0, 0.0);
        const double distance = std::hypot(x - axis[0], y - axis[1]);
        // The profile is nowhere wider than crownRadius, so this only picks a candidate; valueAt()
        // compares the distance with the radius at the actual height. The first match wins.
        if (distance < m_teeth[index].crownRadius) {
            result.tooth = static_cast<int>(index);
            result.toothDistance = distance;
            break;
        }
    }
    double s = 0.0;
    // A tooth found above is kept even when the point is off the arch.
    if (!m_arch.project(x, y, s, result.u))
        return result;
    result.onArch = true;
    if (s >= kBoneEndInset && s <= m_arch.getLength() - kBoneEndInset) {
        result.boneTerm = m_bone.widthTerm(result.u);
        result.cancellousTerm = m_cancellous.widthTerm(result.u);
    }
    result.softTissueTerm = m_softTissue.widthTerm(result.u);
    for (std::size_t index = 0; index < m_nerves.size(); ++index) {
        if (s >= m_nerves[index].sBegin && s <= m_nerves[index].sEnd)
            result.nerve = static_cast<int>(index);
    }
    return result;
}

Phantom::Level Phantom::level(double z) const
{
    Level result;
    result.z = z;
    result.boneTerm = m_bone.heightTerm(z);
    result.cancellousTerm = m_cancellous.heightTerm(z);
    result.softTissueTerm = m_softTissue.heightTerm(z);
    // Filled in the order of m_teeth, because valueAt() indexes the list with column.tooth.
    for (const Tooth& tooth : m_teeth)
        result.toothRadii.push_back(tooth.radiusAt(z));
    return result;
}

// The order of the tests sets the precedence: tooth, nerve, nerve wall, bone, soft tissue, then
// air. The nerve must come before bone, or bone at the same place would hide it.
std::uint16_t Phantom::valueAt(const Column& column, const Level& level) const
{
    if (column.tooth >= 0 && column.toothDistance < level.toothRadii[static_cast<std::size_t>(column.tooth)])
        return level.z > kCervicalHeight ? kEnamel : kDentin;
    if (!column.onArch)
        return kAir;
    if (column.nerve >= 0) {
        const double dz = level.z - kNerveHeight;
        const double squared = column.u * column.u + dz * dz;
        if (squared < kNerveRadius * kNerveRadius)
            return kNerve;
        const double wall = kNerveRadius + kNerveWallThickness;
        if (squared < wall * wall)
            return kNerveWall;
    }
    if (column.boneTerm + level.boneTerm <= 1.0)
        return column.cancellousTerm + level.cancellousTerm <= 1.0 ? kCancellousBone : kCorticalBone;
    if (column.softTissueTerm + level.softTissueTerm <= 1.0)
        return kSoftTissue;
    return kAir;
}

// Repeats the search along the arch for each call, so it suits single points rather than whole
// grids.
std::uint16_t Phantom::valueAt(double x, double y, double z) const
{
    return valueAt(column(x, y), level(z));
}

} // namespace SamplePlanning

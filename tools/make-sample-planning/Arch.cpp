/*
 * Turns arc lengths along an elliptic arch into points, and points back into arc lengths and
 * offsets. The constructor samples the ellipse finely by angle and adds up the chord lengths;
 * angleAt inverts that table, which lets place, tangentAt and normalAt take an arc length. Through
 * place the constructor then builds a coarser polyline, which project searches for the nearest
 * segment. The fine tables must be complete before place is called.
 */
#include "tools/make-sample-planning/Arch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SamplePlanning {

namespace {

const double kPi = 3.14159265358979323846;
const double kCentreX = 60.0;
const double kCentreY = 80.0;
const double kHalfWidth = 32.0;
const double kDepth = 38.0;
// Past 90 degrees, so the arc runs slightly beyond its widest place: its ends lie at a y of about
// 83.3, with the centre at 80.
const double kLastAngle = 95.0 * kPi / 180.0;
const int kFineSamples = 8000;
const double kProjectionStep = 0.25;
const double kEndTolerance = 1e-4;

double ellipseX(double angle)
{
    return kCentreX + kHalfWidth * std::sin(angle);
}

double ellipseY(double angle)
{
    return kCentreY - kDepth * std::cos(angle);
}

} // namespace

Arch::Arch()
{
    m_angles.reserve(kFineSamples + 1);
    m_lengths.reserve(kFineSamples + 1);
    double length = 0.0;
    for (int index = 0; index <= kFineSamples; ++index) {
        const double angle = -kLastAngle + 2.0 * kLastAngle * index / kFineSamples;
        if (index > 0) {
            const double previous = m_angles.back();
            length += std::hypot(ellipseX(angle) - ellipseX(previous), ellipseY(angle) - ellipseY(previous));
        }
        m_angles.push_back(angle);
        m_lengths.push_back(length);
    }
    // Rounding up keeps the spacing at or below kProjectionStep.
    const int steps = static_cast<int>(std::ceil(length / kProjectionStep));
    for (int index = 0; index <= steps; ++index) {
        const double s = length * index / steps;
        const vek::Point<double, 3> point = place(s, 0.0, 0.0);
        m_projectionX.push_back(point[0]);
        m_projectionY.push_back(point[1]);
        m_projectionS.push_back(s);
    }
}

double Arch::angleAt(double s) const
{
    s = std::clamp(s, 0.0, getLength());
    // The first length is 0 and s is not below it, so upper is never the first entry and index - 1
    // is valid. At the full length no entry is greater, and the last angle is returned.
    const auto upper = std::upper_bound(m_lengths.begin(), m_lengths.end(), s);
    if (upper == m_lengths.end())
        return m_angles.back();
    const std::size_t index = static_cast<std::size_t>(upper - m_lengths.begin());
    const double start = m_lengths[index - 1];
    const double fraction = (s - start) / (m_lengths[index] - start);
    return m_angles[index - 1] + fraction * (m_angles[index] - m_angles[index - 1]);
}

vek::Point<double, 3> Arch::place(double s, double u, double z) const
{
    const double angle = angleAt(s);
    const vek::Vector<double, 3> normal = normalAt(s);
    return vek::Point<double, 3>(ellipseX(angle) + u * normal[0], ellipseY(angle) + u * normal[1], z);
}

// The ellipse's derivative by angle, scaled to length 1. At the midline the angle is 0 and the
// tangent (1, 0, 0), so normalAt gives (0, -1, 0), which points out of the arch.
vek::Vector<double, 3> Arch::tangentAt(double s) const
{
    const double angle = angleAt(s);
    const double dx = kHalfWidth * std::cos(angle);
    const double dy = kDepth * std::sin(angle);
    const double length = std::hypot(dx, dy);
    return vek::Vector<double, 3>(dx / length, dy / length, 0.0);
}

vek::Vector<double, 3> Arch::normalAt(double s) const
{
    const vek::Vector<double, 3> tangent = tangentAt(s);
    return vek::Vector<double, 3>(tangent[1], -tangent[0], 0.0);
}

// Tries each segment in turn, so the cost grows with the polyline. When it returns false, s and u
// are left untouched.
bool Arch::project(double x, double y, double& s, double& u) const
{
    double best = std::numeric_limits<double>::max();
    std::size_t bestSegment = 0;
    double bestFraction = 0.0;
    for (std::size_t segment = 0; segment + 1 < m_projectionX.size(); ++segment) {
        const double dx = m_projectionX[segment + 1] - m_projectionX[segment];
        const double dy = m_projectionY[segment + 1] - m_projectionY[segment];
        const double px = x - m_projectionX[segment];
        const double py = y - m_projectionY[segment];
        const double fraction = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        const double ex = px - fraction * dx;
        const double ey = py - fraction * dy;
        const double distance = ex * ex + ey * ey;
        if (distance < best) {
            best = distance;
            bestSegment = segment;
            bestFraction = fraction;
        }
    }
    // The end faces are square to the arch's own tangent there, as the swept shapes' caps are; points on them,
    // up to float rounding, still count as on the arch.
    const std::size_t last = m_projectionX.size() - 2;
    if (bestSegment == 0 || bestSegment == last) {
        const bool atStart = bestSegment == 0;
        const std::size_t end = atStart ? 0 : m_projectionX.size() - 1;
        const vek::Vector<double, 3> tangent = tangentAt(atStart ? 0.0 : getLength());
        const double beyond = (x - m_projectionX[end]) * tangent[0] + (y - m_projectionY[end]) * tangent[1];
        // The tangent points into the arch at its start and out of it at its end, hence the change
        // of sign.
        if ((atStart ? -beyond : beyond) > kEndTolerance)
            return false;
    }
    // The offset is measured from the segment's line. At the midline dy is near 0 and dx positive,
    // so (60, 40), seen from the arch point (60, 42), gives a u of about 2: outwards is positive.
    const double dx = m_projectionX[bestSegment + 1] - m_projectionX[bestSegment];
    const double dy = m_projectionY[bestSegment + 1] - m_projectionY[bestSegment];
    const double length = std::hypot(dx, dy);
    s = m_projectionS[bestSegment] + bestFraction * (m_projectionS[bestSegment + 1] - m_projectionS[bestSegment]);
    // N = T × z = (Ty, -Tx).
    u = ((x - m_projectionX[bestSegment]) * dy - (y - m_projectionY[bestSegment]) * dx) / length;
    return true;
}

} // namespace SamplePlanning

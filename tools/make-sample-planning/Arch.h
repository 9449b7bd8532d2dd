#pragma once

#include "vek/math3d/Point.h"
#include "vek/math3d/Vector.h"

#include <vector>

namespace SamplePlanning {

// The mandibular arch in the axial plane: an elliptic arc opening towards +y (posterior), with its anterior
// point at the patient's midline. Arc length s runs from the patient's right molars (small x) to the left ones,
// counter-clockwise seen from above, so that N = T × z points buccally, as the panoramic curve's normal does.
// Cross-sections are given in (u, z): u along N, z the height in the model.
//
// Threads: immutable after construction.
class Arch
{
public:
    Arch();

    double getLength() const { return m_lengths.back(); }
    double getMidline() const { return getLength() / 2.0; }

    // Arc lengths are clamped into [0, length].
    vek::Point<double, 3> place(double s, double u, double z) const;
    vek::Vector<double, 3> tangentAt(double s) const;
    vek::Vector<double, 3> normalAt(double s) const;

    // The arc length and signed buccal offset of the arch point nearest to (x, y); false when the point lies
    // beyond either end of the arch, where the swept shapes are capped.
    bool project(double x, double y, double& s, double& u) const;

private:
    double angleAt(double s) const;

    // Fine samples of the ellipse by angle, with their arc lengths, for exact placement.
    std::vector<double> m_angles;
    std::vector<double> m_lengths;
    // A coarser polyline of the same arc for projection.
    std::vector<double> m_projectionX;
    std::vector<double> m_projectionY;
    std::vector<double> m_projectionS;
};

} // namespace SamplePlanning

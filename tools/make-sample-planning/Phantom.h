#pragma once

#include "tools/make-sample-planning/Arch.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SamplePlanning {

// A rounded cross-section |u / halfWidth|^e + |(z − centreZ) / halfHeight|^e ≤ 1 of a shape swept along the arch.
struct SuperEllipse
{
    double halfWidth;
    double halfHeight;
    double centreZ;
    double exponent;

    double widthTerm(double u) const;
    double heightTerm(double z) const;
    // The half width at height z; 0 outside the shape's height.
    double halfWidthAt(double z) const;
    // count points in (u, z), counter-clockwise.
    std::vector<std::array<double, 2>> outline(int count) const;
};

// A natural tooth standing upright on the arch: a surface of revolution around a vertical axis.
struct Tooth
{
    int number;
    double s;
    double crownRadius;

    double radiusAt(double z) const;
    // (radius, z) from the apex up to the occlusal tip; both ends on the axis.
    std::vector<std::array<double, 2>> profile() const;
};

// Where a nerve canal runs through the body of the bone, between two arc lengths.
struct NerveCanal
{
    double sBegin;
    double sEnd;
};

// A tooth site without tooth, planned for an implant.
struct ImplantSite
{
    int number;
    double s;
    double diameter;
    double length;
};

// A synthetic lower jaw in the scan's block (see ScanGrid): the mandible swept along the arch as a dense cortical
// shell around a softer core, soft tissue around it and over its ends, two inferior alveolar nerve canals through
// the body of the bone, four natural teeth with enamel crowns, edentulous sites for the implants, and air around.
// Values are 12-bit stored values: Hounsfield units + 1024.
//
// Threads: immutable after construction.
class Phantom
{
public:
    // Millimetres in the model.
    static constexpr double kCrestHeight = 40.0;
    static constexpr double kCervicalHeight = 41.0;
    static constexpr double kNerveHeight = 24.0;
    static constexpr double kNerveRadius = 1.4;
    static constexpr double kNerveWallThickness = 0.4;
    // The bone ends this far inside the ends of the soft tissue, so that their end faces never share a plane (a
    // 3D view that shows both would mix their colours there).
    static constexpr double kBoneEndInset = 0.5;

    static constexpr std::uint16_t kAir = 24;
    static constexpr std::uint16_t kSoftTissue = 1064;
    static constexpr std::uint16_t kCancellousBone = 1324;
    static constexpr std::uint16_t kCorticalBone = 2524;
    static constexpr std::uint16_t kNerve = 1044;
    static constexpr std::uint16_t kNerveWall = 1924;
    static constexpr std::uint16_t kDentin = 2924;
    static constexpr std::uint16_t kEnamel = 3924;

    Phantom();

    const Arch& getArch() const { return m_arch; }
    const SuperEllipse& getBone() const { return m_bone; }
    const SuperEllipse& getCancellousBone() const { return m_cancellous; }
    const SuperEllipse& getSoftTissue() const { return m_softTissue; }
    const std::vector<Tooth>& getTeeth() const { return m_teeth; }
    const std::vector<NerveCanal>& getNerveCanals() const { return m_nerves; }
    const std::vector<ImplantSite>& getImplantSites() const { return m_implantSites; }
    // Arc length of a tooth position given as its distance from the midline, positive towards the patient's
    // left (quadrant 3).
    double siteOnArch(double distanceFromMidline) const { return m_arch.getMidline() + distanceFromMidline; }

    // The stored value at a point of the model.
    std::uint16_t valueAt(double x, double y, double z) const;

    // What one column (x, y) of the block crosses; computed once per column when slices are made.
    struct Column
    {
        bool onArch = false;
        double u = 0.0;
        double boneTerm = 2.0;
        double cancellousTerm = 2.0;
        double softTissueTerm = 2.0;
        int nerve = -1;
        int tooth = -1;
        double toothDistance = 0.0;
    };
    // What one height z crosses.
    struct Level
    {
        double z = 0.0;
        double boneTerm = 2.0;
        double cancellousTerm = 2.0;
        double softTissueTerm = 2.0;
        std::vector<double> toothRadii;
    };

    Column column(double x, double y) const;
    Level level(double z) const;
    std::uint16_t valueAt(const Column& column, const Level& level) const;

private:
    Arch m_arch;
    SuperEllipse m_bone;
    SuperEllipse m_cancellous;
    SuperEllipse m_softTissue;
    std::vector<Tooth> m_teeth;
    std::vector<NerveCanal> m_nerves;
    std::vector<ImplantSite> m_implantSites;
};

} // namespace SamplePlanning

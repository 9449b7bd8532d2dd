#pragma once

#include "tools/make-sample-planning/Phantom.h"
#include "tools/make-sample-planning/SampleSize.h"

#include "ProjectSchema/Abutment.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/DistanceMeasurement2d.h"
#include "ProjectSchema/DistanceMeasurement3d.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/PanoramicCurve.h"
#include "ProjectSchema/Patient.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/RealTooth.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/Tube.h"
#include "ProjectSchema/VantorelGuide.h"
#include "ProjectSchema/VirtualTeethGroup.h"
#include "ProjectSchema/VirtualTooth.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vek {
class FaceVertexMesh;
}

namespace SamplePlanning {

// An implant with everything planned around it.
struct PlannedImplant
{
    int toothNumber = 0;
    std::shared_ptr<vantorel::Implant> implant;
    std::shared_ptr<vantorel::Abutment> abutment;
    std::shared_ptr<vantorel::RestorativeSpace> restorativeSpace;
    std::shared_ptr<vantorel::Tube> tube;
    std::shared_ptr<vantorel::VirtualTooth> virtualTooth;
};

// Every stored object of the sample planning, made from the phantom, with the mesh of every surface. Ids come
// from a fixed seed, so two calls give equal content. The planning's object references are left empty: the
// document fills them as the objects enter it.
struct SampleContent
{
    ScanGrid grid;
    vantorel::Case caseData;
    std::shared_ptr<vantorel::Planning> planning;
    std::shared_ptr<vantorel::Patient> patient;
    // The slice images are named by ImageId; their pixels are made when the file is written.
    std::shared_ptr<vantorel::Scan> scan;
    std::shared_ptr<vantorel::PanoramicCurve> panoramicCurve;
    std::shared_ptr<vantorel::Bone> bone;
    std::shared_ptr<vantorel::SoftTissue> softTissue;
    std::vector<std::shared_ptr<vantorel::RealTooth>> teeth;
    // Right side first.
    std::vector<std::shared_ptr<vantorel::Nerve>> nerves;
    std::vector<PlannedImplant> implants;
    std::shared_ptr<vantorel::Fixation> fixation;
    std::shared_ptr<vantorel::RestorativeSpace> fixationSpace;
    std::shared_ptr<vantorel::Tube> fixationTube;
    std::shared_ptr<vantorel::VantorelGuide> guide;
    std::shared_ptr<vantorel::VirtualTeethGroup> virtualTeeth;
    std::shared_ptr<vantorel::DistanceMeasurement2d> boneWidth;
    std::shared_ptr<vantorel::DistanceMeasurement3d> nerveDistance;
    // By the text of the surface's id.
    std::map<std::string, std::shared_ptr<vek::FaceVertexMesh>> meshes;
};

SampleContent makeSampleContent(const Phantom& phantom, SampleSize size);

} // namespace SamplePlanning

/*
 * Supplies the two ends of a round-trip test: a value to write into a document and a comparison
 * for what is read back. Both are overload sets over the same schema types, so the compiler picks
 * the function from the argument's type. A test takes a value from Populated, writes it, reads the
 * text into a second object and hands both to ExpectSame. Because the written value differs from a
 * default one, a field that the writer or the reader drops shows up as a difference.
 */
#pragma once

#include "ProjectSchema/Abutment.h"
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/BoneGraft.h"
#include "ProjectSchema/Case.h"
#include "ProjectSchema/CompatibilityInformation.h"
#include "ProjectSchema/DistanceMeasurement2d.h"
#include "ProjectSchema/DistanceMeasurement3d.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/PanoramicCurve.h"
#include "ProjectSchema/Patient.h"
#include "ProjectSchema/Planning.h"
#include "ProjectSchema/PlasterModel.h"
#include "ProjectSchema/Prosthesis.h"
#include "ProjectSchema/RealTooth.h"
#include "ProjectSchema/RestorativeSpace.h"
#include "ProjectSchema/Scan.h"
#include "ProjectSchema/Sinus.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/Tube.h"
#include "ProjectSchema/UntypedSurface.h"
#include "ProjectSchema/VantorelGuide.h"
#include "ProjectSchema/VirtualTeethGroup.h"
#include "ProjectSchema/VirtualTooth.h"
#include "ProjectSchema/WaxUpTooth.h"

#include <ostream>
#include <string>

// Fully populated schema objects (a non-default value in every field) and a field-by-field comparison that
// names the first differing field, written independently of the documents' element lists.
namespace vantorel {
namespace schema_test {

// A distinct valid id for each number.
Uuid IdNumber(unsigned i_number);

// Each overload fills the caller's object in place. An overload for a further type belongs above
// Populated, whose ordinary name lookup sees only the functions declared before it, and needs an
// ExpectSame beside it before that type can be compared. A field added to a schema type needs a
// non-default value here, or its loss in a document goes unnoticed.
void Populate(Case& o_value);
void Populate(Planning& o_value);
void Populate(Patient& o_value);
void Populate(CompatibilityInformation& o_value);
void Populate(Scan& o_value);
void Populate(Bone& o_value);
void Populate(PlasterModel& o_value);
void Populate(Prosthesis& o_value);
void Populate(RealTooth& o_value);
void Populate(Sinus& o_value);
void Populate(SoftTissue& o_value);
void Populate(UntypedSurface& o_value);
void Populate(WaxUpTooth& o_value);
void Populate(BoneGraft& o_value);
void Populate(Nerve& o_value);
void Populate(PanoramicCurve& o_value);
void Populate(Implant& o_value);
void Populate(Fixation& o_value);
void Populate(Abutment& o_value);
void Populate(RestorativeSpace& o_value);
void Populate(VantorelGuide& o_value);
void Populate(Tube& o_value);
void Populate(VirtualTooth& o_value);
void Populate(VirtualTeethGroup& o_value);
void Populate(DistanceMeasurement2d& o_value);
void Populate(DistanceMeasurement3d& o_value);

// Nothing in the parameter list lets T be deduced, so callers name it, as in Populated<Bone>().
// Tests build the expected value with one call and compare it with what came from another, so
// Populate has to give the same values each time.
template <class T> T Populated()
{
    // T must be default constructible; what Populate leaves alone keeps the state it has here.
    T value;
    // Resolved when the template is instantiated: a T that fits no overload fails to compile, not
    // at run time.
    Populate(value);
    // Returned by value, so a test may change its object, for example clear a list, without
    // touching another test's.
    return value;
}

// The expected value comes first; swapped arguments would mislabel the two sides of a failure.
// i_path is the name of the compared value, such as "Bone", from which a failure message starts.
// Nothing is returned, so a caller cannot branch on the outcome.
void ExpectSame(const Case& i_expected, const Case& i_actual, const std::string& i_path);
void ExpectSame(const Planning& i_expected, const Planning& i_actual, const std::string& i_path);
void ExpectSame(const Patient& i_expected, const Patient& i_actual, const std::string& i_path);
void ExpectSame(const CompatibilityInformation& i_expected, const CompatibilityInformation& i_actual,
                const std::string& i_path);
void ExpectSame(const Scan& i_expected, const Scan& i_actual, const std::string& i_path);
void ExpectSame(const Bone& i_expected, const Bone& i_actual, const std::string& i_path);
void ExpectSame(const PlasterModel& i_expected, const PlasterModel& i_actual, const std::string& i_path);
void ExpectSame(const Prosthesis& i_expected, const Prosthesis& i_actual, const std::string& i_path);
void ExpectSame(const RealTooth& i_expected, const RealTooth& i_actual, const std::string& i_path);
void ExpectSame(const Sinus& i_expected, const Sinus& i_actual, const std::string& i_path);
void ExpectSame(const SoftTissue& i_expected, const SoftTissue& i_actual, const std::string& i_path);
void ExpectSame(const UntypedSurface& i_expected, const UntypedSurface& i_actual, const std::string& i_path);
void ExpectSame(const WaxUpTooth& i_expected, const WaxUpTooth& i_actual, const std::string& i_path);
void ExpectSame(const BoneGraft& i_expected, const BoneGraft& i_actual, const std::string& i_path);
void ExpectSame(const Nerve& i_expected, const Nerve& i_actual, const std::string& i_path);
void ExpectSame(const PanoramicCurve& i_expected, const PanoramicCurve& i_actual, const std::string& i_path);
void ExpectSame(const Implant& i_expected, const Implant& i_actual, const std::string& i_path);
void ExpectSame(const Fixation& i_expected, const Fixation& i_actual, const std::string& i_path);
void ExpectSame(const Abutment& i_expected, const Abutment& i_actual, const std::string& i_path);
void ExpectSame(const RestorativeSpace& i_expected, const RestorativeSpace& i_actual, const std::string& i_path);
void ExpectSame(const VantorelGuide& i_expected, const VantorelGuide& i_actual, const std::string& i_path);
void ExpectSame(const Tube& i_expected, const Tube& i_actual, const std::string& i_path);
void ExpectSame(const VirtualTooth& i_expected, const VirtualTooth& i_actual, const std::string& i_path);
void ExpectSame(const VirtualTeethGroup& i_expected, const VirtualTeethGroup& i_actual, const std::string& i_path);
void ExpectSame(const DistanceMeasurement2d& i_expected, const DistanceMeasurement2d& i_actual,
                const std::string& i_path);
void ExpectSame(const DistanceMeasurement3d& i_expected, const DistanceMeasurement3d& i_actual,
                const std::string& i_path);

} // namespace schema_test

// Readable failure messages for the leaf values.
void PrintTo(const Uuid& i_value, std::ostream* op_stream);
// GoogleTest finds PrintTo through the namespace of the printed type, which is why these overloads
// stand in vantorel and not in schema_test; there it would miss them and fall back to its generic
// output.
void PrintTo(const Version& i_value, std::ostream* op_stream);
void PrintTo(const Color& i_value, std::ostream* op_stream);

} // namespace vantorel

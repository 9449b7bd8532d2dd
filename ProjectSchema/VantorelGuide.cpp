/*
 * Maps a guide and its nested records to named document elements. One visitor template per record
 * lists its elements once and serves both directions, so writing and reading use the same names in
 * the same order. The two enumerations go through tables of texts. Writing a whole guide checks
 * its ids first and then visits it. Reading needs no such pass, because reading a Uuid throws on
 * invalid text.
 */
#include "ProjectSchema/VantorelGuide.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/NamedEnum.h"
#include "ProjectSchema/internal/IdCheck.h"

namespace vantorel {

const std::string& VantorelGuide::GetInternalName()
{
    // Made on the first call and kept until the program ends, so callers may hold the reference.
    static const std::string name("VantorelGuide");
    return name;
}

namespace io {

namespace {

// Both directions share this table, so a text that is written is the same text that is looked up
// on reading.
const NamedEnum<VantorelGuide::UndercutRemovalVectorType>& UndercutRemovalVectorTypeNames()
{
    // The lambda fills a local table and returns it, which lets the shared one be const from the
    // start.
    static const NamedEnum<VantorelGuide::UndercutRemovalVectorType> names = [] {
        NamedEnum<VantorelGuide::UndercutRemovalVectorType> table;
        // A new enumerator needs its own entry here; no switch exists that would make the compiler
        // point out a missing one.
        table.Assign(VantorelGuide::UndercutRemovalVectorType::Automatic, "automatic");
        table.Assign(VantorelGuide::UndercutRemovalVectorType::CustomAngle, "custom_angle");
        table.Assign(VantorelGuide::UndercutRemovalVectorType::CustomVector, "custom_vector");
        return table;
    }();
    return names;
}

const NamedEnum<VantorelGuide::OverlapType>& OverlapTypeNames()
{
    static const NamedEnum<VantorelGuide::OverlapType> names = [] {
        NamedEnum<VantorelGuide::OverlapType> table;
        // The text "automatic" also occurs in the other table. The two do not clash, because each
        // enumeration has a table of its own.
        table.Assign(VantorelGuide::OverlapType::Automatic, "automatic");
        table.Assign(VantorelGuide::OverlapType::Custom, "custom");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const VantorelGuide::UndercutRemovalVectorType& i_value)
{
    UndercutRemovalVectorTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, VantorelGuide::UndercutRemovalVectorType& o_value)
{
    UndercutRemovalVectorTypeNames().Read(io_archive, o_value);
}

void Process(Serializer& io_archive, const VantorelGuide::OverlapType& i_value)
{
    OverlapTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, VantorelGuide::OverlapType& o_value)
{
    OverlapTypeNames().Read(io_archive, o_value);
}

namespace {

// Record is deduced as const VantorelGuide when writing and as VantorelGuide when reading, so the
// same lines bind to read-only or to writable fields. A field added to the class but not listed
// here is neither saved nor loaded. The element names are part of the document format, so renaming
// one cuts off documents already saved.
template <class Archive, class Record> void VisitGuide(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    // Each id becomes a TubeId element inside TubeIds, and the vector's order is the document's
    // order.
    Process(io_archive, MakeNamedContainer("TubeIds", "TubeId", io_record.TubeIds));
    Process(io_archive, MakeNamedValue("ReportLabel", io_record.ReportLabel));
    Process(io_archive, MakeNamedValue("BuildParameters", io_record.BuildParameters));
    Process(io_archive, MakeNamedValue("OrderInformation", io_record.OrderInformation));
}

template <class Archive, class Record> void VisitBuildParameters(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("SupportType", io_record.SupportType));
    Process(io_archive, MakeNamedValue("SupportingObject", io_record.SupportingObject));
    Process(io_archive, MakeNamedValue("GuideFamilyId", io_record.GuideFamilyId));
    Process(io_archive, MakeNamedValue("SpeedPath", io_record.SpeedPath));
    Process(io_archive, MakeNamedContainer("ImplantIds", "ImplantId", io_record.ImplantIds));
    Process(io_archive, MakeNamedValue("PolymerTubeThickness", io_record.PolymerTubeThickness));
    Process(io_archive, MakeNamedValue("GuideThickness", io_record.GuideThickness));
    Process(io_archive, MakeNamedValue("UndercutRemovalVectorType", io_record.UndercutRemovalVectorType));
    // The optional values are visited whatever UndercutRemovalVectorType says. A guide set to
    // Automatic that still holds an angle of 30 writes both, and an absent value still gets an
    // empty element.
    Process(io_archive, MakeNamedValue("UndercutRemovalCustomAngle", io_record.UndercutRemovalCustomAngle));
    Process(io_archive, MakeNamedValue("UndercutRemovalCustomVector", io_record.UndercutRemovalCustomVector));
    Process(io_archive, MakeNamedValue("OverlapType", io_record.OverlapType));
    Process(io_archive, MakeNamedValue("CustomOverlapParameters", io_record.CustomOverlapParameters));
}

template <class Archive, class Record> void VisitOverlaps(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("BuccalOverlap", io_record.BuccalOverlap));
    Process(io_archive, MakeNamedValue("LingualOverlap", io_record.LingualOverlap));
    Process(io_archive, MakeNamedValue("LeftOverlap", io_record.LeftOverlap));
    Process(io_archive, MakeNamedValue("RightOverlap", io_record.RightOverlap));
}

template <class Archive, class Record> void VantorelGuideVisitOrderInformation(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ViewableSupportingObject", io_record.ViewableSupportingObject));
    Process(io_archive, MakeNamedValue("ToothExtractionCount", io_record.ToothExtractionCount));
    Process(io_archive, MakeNamedValue("Signer", io_record.Signer));
}

// Has to name the same ids as the visitors above: a Uuid field added to a visitor needs its line
// here too. Empty id lists pass.
void VantorelGuideCheckIds(const Internal::IdCheck& i_check, const VantorelGuide& i_guide)
{
    i_check.Require("Id", i_guide.Id);
    i_check.RequireMesh("Mesh", i_guide.Mesh);
    i_check.RequireAll("TubeIds", "TubeId", i_guide.TubeIds);
    // Extends the path used in messages. With the guide at /VantorelGuide, a bad implant id is
    // reported as /VantorelGuide/BuildParameters/ImplantIds/ImplantId, without telling which item
    // it was.
    const Internal::IdCheck build = i_check.Child("BuildParameters");
    build.RequireReference("SupportingObject", i_guide.BuildParameters.SupportingObject);
    build.Require("GuideFamilyId", i_guide.BuildParameters.GuideFamilyId);
    build.RequireAll("ImplantIds", "ImplantId", i_guide.BuildParameters.ImplantIds);
    i_check.Child("OrderInformation")
        .RequireReference("ViewableSupportingObject", i_guide.OrderInformation.ViewableSupportingObject);
}

} // namespace

void Process(Serializer& io_archive, const VantorelGuide& i_value)
{
    // Must stay ahead of the visit: it throws while nothing of the guide has been appended,
    // whereas a failure halfway would leave a partial element in the document.
    VantorelGuideCheckIds(Internal::IdCheck(io_archive.GetPath()), i_value);
    VisitGuide(io_archive, i_value);
}

void Process(Deserializer& io_archive, VantorelGuide& o_value)
{
    // Fields are replaced one after another, so an exception midway leaves o_value with a mix of
    // new and old content.
    VisitGuide(io_archive, o_value);
}

void Process(Serializer& io_archive, const class VantorelGuide::BuildParameters& i_value)
{
    VisitBuildParameters(io_archive, i_value);
}

void Process(Deserializer& io_archive, class VantorelGuide::BuildParameters& o_value)
{
    VisitBuildParameters(io_archive, o_value);
}

// No class key is needed here: the field of this name belongs to BuildParameters, so the qualified
// name still means the type.
void Process(Serializer& io_archive, const VantorelGuide::CustomOverlapParameters& i_value)
{
    VisitOverlaps(io_archive, i_value);
}

void Process(Deserializer& io_archive, VantorelGuide::CustomOverlapParameters& o_value)
{
    VisitOverlaps(io_archive, o_value);
}

void Process(Serializer& io_archive, const class VantorelGuide::OrderInformation& i_value)
{
    VantorelGuideVisitOrderInformation(io_archive, i_value);
}

void Process(Deserializer& io_archive, class VantorelGuide::OrderInformation& o_value)
{
    VantorelGuideVisitOrderInformation(io_archive, o_value);
}

} // namespace io

} // namespace vantorel

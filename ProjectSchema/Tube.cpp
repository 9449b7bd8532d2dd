/*
 * Stores a guide tube with its cylinder, metal tube, components and optional solutions as nested
 * named elements. Each record has one visitor template that lists its fields for both directions,
 * and the overloads at the end only pick the archive and the constness. Writing a whole tube first
 * checks the ids throughout it and only then visits the fields; reading goes straight to the
 * visitor. The tube type goes by name through a table of its own.
 */
#include "ProjectSchema/Tube.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/NamedEnum.h"
#include "ProjectSchema/internal/IdCheck.h"

namespace vantorel {

const std::string& Tube::GetInternalName()
{
    // A function-local static, so the returned reference stays valid after the call and does not
    // depend on the order in which globals are initialised.
    static const std::string name("Tube");
    return name;
}

namespace io {

namespace {

const NamedEnum<Tube::TubeType>& TubeTypeNames()
{
    // Built once on the first call, then shared unchanged by Write and Read.
    static const NamedEnum<Tube::TubeType> names = [] {
        NamedEnum<Tube::TubeType> table;
        table.Assign(Tube::TubeType::Safe, "safe");
        table.Assign(Tube::TubeType::Regular, "regular");
        table.Assign(Tube::TubeType::Fixation, "fixation");
        // NotSet has no entry, so that a tube whose type was never chosen is refused instead of
        // stored.
        table.Assign(Tube::TubeType::Dummy, "dummy");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, const Tube::TubeType& i_value)
{
    TubeTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, Tube::TubeType& o_value)
{
    TubeTypeNames().Read(io_archive, o_value);
}

namespace {

// Element names equal the field names, and both directions take them from here. Renaming one
// changes the format: documents written before would still carry the old element. An id field
// added here needs a matching line in TubeCheckIds.
template <class Archive, class Record> void VisitTube(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Type", io_record.Type));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_record.Mesh));
    Process(io_archive, MakeNamedValue("ScrewId", io_record.ScrewId));
    Process(io_archive, MakeNamedValue("GuideTypeId", io_record.GuideTypeId));
    Process(io_archive, MakeNamedValue("ImplantCylinderParameters", io_record.ImplantCylinderParameters));
    Process(io_archive, MakeNamedValue("MinimalProlongation", io_record.MinimalProlongation));
    // Type is not consulted for the solutions: a Dummy tube with both set passes both to the
    // archive.
    Process(io_archive, MakeNamedValue("SafeSolution", io_record.SafeSolution));
    Process(io_archive, MakeNamedValue("RegularSolution", io_record.RegularSolution));
}

// The height is not stored but follows from the two centres: a bottom at (0, 0, 0) and a top at
// (0, 0, 10) make a cylinder 10 high.
template <class Archive, class Record> void VisitCylinder(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("CenterBottom", io_record.CenterBottom));
    Process(io_archive, MakeNamedValue("CenterTop", io_record.CenterTop));
    Process(io_archive, MakeNamedValue("Radius", io_record.Radius));
}

template <class Archive, class Record> void VisitMetalTube(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Length", io_record.Length));
    Process(io_archive, MakeNamedValue("OuterDiameter", io_record.OuterDiameter));
    Process(io_archive, MakeNamedValue("InnerDiameter", io_record.InnerDiameter));
    Process(io_archive, MakeNamedValue("DesignStlPath", io_record.DesignStlPath));
    Process(io_archive, MakeNamedValue("StlPath", io_record.StlPath));
}

// Used for the entries of a safe solution's list and for the single component of a regular one, so
// a change here affects both.
template <class Archive, class Record> void VisitComponent(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Name", io_record.Name));
    Process(io_archive, MakeNamedValue("ShortDescription", io_record.ShortDescription));
    Process(io_archive, MakeNamedValue("Tags", io_record.Tags));
    Process(io_archive, MakeNamedValue("Type", io_record.Type));
    Process(io_archive, MakeNamedValue("ProductionSerialId", io_record.ProductionSerialId));
}

template <class Archive, class Record> void VisitSafeSolution(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Prolongation", io_record.Prolongation));
    Process(io_archive, MakeNamedValue("UsedImplantLength", io_record.UsedImplantLength));
    Process(io_archive, MakeNamedValue("DrillLength", io_record.DrillLength));
    Process(io_archive, MakeNamedValue("DrillRealLength", io_record.DrillRealLength));
    Process(io_archive, MakeNamedValue("ImplantHolderLength", io_record.ImplantHolderLength));
    Process(io_archive, MakeNamedValue("DrillDepthControl", io_record.DrillDepthControl));
    Process(io_archive, MakeNamedValue("ImplantDepthControl", io_record.ImplantDepthControl));
    Process(io_archive, MakeNamedValue("InnerTubeCollarThickness", io_record.InnerTubeCollarThickness));
    Process(io_archive, MakeNamedValue("MetalTubeParameters", io_record.MetalTubeParameters));
    // The two names are the list element and its entries. TubeCheckIds walks the same nesting, so
    // keep its names in step with these.
    Process(io_archive, MakeNamedContainer("Components", "Component", io_record.Components));
    // A value separate from the tube's own MinimalProlongation; neither is computed from the other
    // here.
    Process(io_archive, MakeNamedValue("ExactMinimalProlongation", io_record.ExactMinimalProlongation));
    Process(io_archive, MakeNamedValue("MetalTubeMaxPenetration", io_record.MetalTubeMaxPenetration));
}

template <class Archive, class Record> void VisitRegularSolution(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("DrillDiameter", io_record.DrillDiameter));
    Process(io_archive, MakeNamedValue("MetalTubeParameters", io_record.MetalTubeParameters));
    // A single component held by value, not a list and not optional: a present regular solution
    // has exactly one.
    Process(io_archive, MakeNamedValue("Component", io_record.Component));
}

// Present solutions are checked too: an invalid id inside one would silently drop the whole solution.
void TubeCheckIds(const Internal::IdCheck& i_check, const Tube& i_tube)
{
    i_check.Require("Id", i_tube.Id);
    // A mesh is a record and not a plain id, hence its own check in place of Require.
    i_check.RequireMesh("Mesh", i_tube.Mesh);
    i_check.Require("ScrewId", i_tube.ScrewId);
    i_check.Require("GuideTypeId", i_tube.GuideTypeId);
    // An absent solution is skipped, so a tube with neither passes on its own four checks.
    if (i_tube.SafeSolution) {
        const Internal::IdCheck solution = i_check.Child("SafeSolution");
        solution.Require("Id", i_tube.SafeSolution->Id);
        const Internal::IdCheck components = solution.Child("Components");
        // An empty list passes. Entries are all checked under the name "Component", without an
        // index, so the name alone does not tell which one failed.
        for (const Tube::Component& component : i_tube.SafeSolution->Components) {
            components.Child("Component").Require("Id", component.Id);
        }
    }
    if (i_tube.RegularSolution) {
        const Internal::IdCheck solution = i_check.Child("RegularSolution");
        solution.Require("Id", i_tube.RegularSolution->Id);
        // Checked without a condition, since the component exists whenever the solution does.
        solution.Child("Component").Require("Id", i_tube.RegularSolution->Component.Id);
    }
}

} // namespace

void Process(Serializer& io_archive, const Tube& i_value)
{
    // Must come before the visit: a refusal then leaves none of the tube's fields in the document.
    // The check starts from the writer's current path, so its names continue from the place of
    // this tube.
    TubeCheckIds(Internal::IdCheck(io_archive.GetPath()), i_value);
    VisitTube(io_archive, i_value);
}

void Process(Deserializer& io_archive, Tube& o_value)
{
    // No id check on this side; the fields are filled by the readers of their own types.
    VisitTube(io_archive, o_value);
}

void Process(Serializer& io_archive, const class Tube::ImplantCylinderParameters& i_value)
{
    VisitCylinder(io_archive, i_value);
}

void Process(Deserializer& io_archive, class Tube::ImplantCylinderParameters& o_value)
{
    VisitCylinder(io_archive, o_value);
}

void Process(Serializer& io_archive, const Tube::MetalTubeParameters& i_value)
{
    VisitMetalTube(io_archive, i_value);
}

void Process(Deserializer& io_archive, Tube::MetalTubeParameters& o_value)
{
    VisitMetalTube(io_archive, o_value);
}

void Process(Serializer& io_archive, const Tube::Component& i_value)
{
    VisitComponent(io_archive, i_value);
}

void Process(Deserializer& io_archive, Tube::Component& o_value)
{
    VisitComponent(io_archive, o_value);
}

void Process(Serializer& io_archive, const class Tube::SafeSolution& i_value)
{
    // Adds no id check of its own: for a solution inside a tube, TubeCheckIds has already run
    // before the visitor gets here.
    VisitSafeSolution(io_archive, i_value);
}

void Process(Deserializer& io_archive, class Tube::SafeSolution& o_value)
{
    VisitSafeSolution(io_archive, o_value);
}

void Process(Serializer& io_archive, const class Tube::RegularSolution& i_value)
{
    VisitRegularSolution(io_archive, i_value);
}

void Process(Deserializer& io_archive, class Tube::RegularSolution& o_value)
{
    VisitRegularSolution(io_archive, o_value);
}

} // namespace io

} // namespace vantorel

/*
 * Reads and writes bone grafts through one field list shared by both directions, and supplies the
 * type's internal name.
 */
#include "ProjectSchema/BoneGraft.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

const std::string& BoneGraft::GetInternalName()
{
    static const std::string name("BoneGraft");
    return name;
}

namespace io {

namespace {

// Works for both directions because Record becomes const BoneGraft when writing and BoneGraft when
// reading. Changing a name or the order here changes it for both at once.
template <class Archive, class Record> void VisitBoneGraft(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("Id", io_record.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_record.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_record.Transform));
    Process(io_archive, MakeNamedValue("BottomMesh", io_record.BottomMesh));
    Process(io_archive, MakeNamedValue("TopMesh", io_record.TopMesh));
    Process(io_archive, MakeNamedValue("UndercutDirection", io_record.UndercutDirection));
}

} // namespace

void Process(Serializer& io_archive, const BoneGraft& i_value)
{
    VisitBoneGraft(io_archive, i_value);
}

// Overwrites the given graft in place, one field after another.
void Process(Deserializer& io_archive, BoneGraft& o_value)
{
    VisitBoneGraft(io_archive, o_value);
}

} // namespace io

} // namespace vantorel

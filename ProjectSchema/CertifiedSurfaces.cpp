/*
 * Gives eight surface types their internal names and their archive mapping. The types need no
 * common base for this: one template visits the seven members they share by name, and the Process
 * overloads exist so that overload resolution finds a match for each type in each direction.
 * Beyond the internal name, nothing here treats one surface type differently from another, so
 * their stored fields are identical.
 */
#include "ProjectSchema/Bone.h"
#include "ProjectSchema/PlasterModel.h"
#include "ProjectSchema/Prosthesis.h"
#include "ProjectSchema/RealTooth.h"
#include "ProjectSchema/Sinus.h"
#include "ProjectSchema/SoftTissue.h"
#include "ProjectSchema/UntypedSurface.h"
#include "ProjectSchema/WaxUpTooth.h"

#include "ProjectSchema/MatrixValue.h"
#include "ProjectSchema/Process.h"

namespace vantorel {

// The name is a function-local static, which C++ initialises once even when first calls come from
// several threads; returning a reference avoids a copy per call. The functions below follow the
// same pattern.
const std::string& Bone::GetInternalName()
{
    static const std::string name("Bone");
    return name;
}

const std::string& PlasterModel::GetInternalName()
{
    static const std::string name("PlasterModel");
    return name;
}

const std::string& Prosthesis::GetInternalName()
{
    static const std::string name("Prosthesis");
    return name;
}

const std::string& RealTooth::GetInternalName()
{
    static const std::string name("RealTooth");
    return name;
}

const std::string& Sinus::GetInternalName()
{
    static const std::string name("Sinus");
    return name;
}

const std::string& SoftTissue::GetInternalName()
{
    static const std::string name("SoftTissue");
    return name;
}

const std::string& UntypedSurface::GetInternalName()
{
    static const std::string name("UntypedSurface");
    return name;
}

const std::string& WaxUpTooth::GetInternalName()
{
    static const std::string name("WaxUpTooth");
    return name;
}

namespace io {

namespace {

// The members are found by name at compile time, so a surface type lacking one of them fails to
// compile. A field added here is stored for all eight types; a field meant for one type needs its
// own visitor.
template <class Archive, class Surface> void VisitCertifiedSurface(Archive& io_archive, Surface& io_surface)
{
    // These literals name the stored elements for reading and writing alike. Renaming one keeps
    // new documents consistent but no longer matches those already written.
    Process(io_archive, MakeNamedValue("Id", io_surface.Id));
    Process(io_archive, MakeNamedValue("Displayable", io_surface.Displayable));
    Process(io_archive, MakeNamedValue("Transform", io_surface.Transform));
    Process(io_archive, MakeNamedValue("Mesh", io_surface.Mesh));
    Process(io_archive, MakeNamedValue("MeshSourceType", io_surface.MeshSourceType));
    Process(io_archive, MakeNamedValue("BackfaceVisible", io_surface.BackfaceVisible));
    Process(io_archive, MakeNamedValue("Certificate", io_surface.Certificate));
}

} // namespace

// Surface is deduced as const Bone here, so the visitor cannot alter the object being saved.
void Process(Serializer& io_archive, const Bone& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

// Here Surface is deduced as plain Bone, which lets the same visitor fill the members.
void Process(Deserializer& io_archive, Bone& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const PlasterModel& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, PlasterModel& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const Prosthesis& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, Prosthesis& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const RealTooth& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, RealTooth& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const Sinus& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, Sinus& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const SoftTissue& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, SoftTissue& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const UntypedSurface& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, UntypedSurface& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

void Process(Serializer& io_archive, const WaxUpTooth& i_value)
{
    VisitCertifiedSurface(io_archive, i_value);
}

void Process(Deserializer& io_archive, WaxUpTooth& o_value)
{
    VisitCertifiedSurface(io_archive, o_value);
}

} // namespace io

} // namespace vantorel

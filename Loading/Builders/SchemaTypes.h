/*
 * Maps document model classes to schema classes at compile time, through one specialization of
 * SchemaType per pair. Generic code names SchemaType<ObjectType>::Type and gets the matching
 * schema class without a run-time lookup. The classes are only declared here, so including this
 * header does not pull in their definitions.
 */
#pragma once

// Which schema class each document model class is made from: the type its builder reads from the project file.
namespace vantorel {
// A declaration is enough for the alias in SchemaType; code that uses members of a class needs its
// full definition.
class Abutment;
class Bone;
class BoneGraft;
class DistanceMeasurement2d;
class DistanceMeasurement3d;
class Fixation;
class Implant;
class Nerve;
class PanoramicCurve;
class Patient;
class Planning;
class PlasterModel;
class Prosthesis;
class RealTooth;
class RestorativeSpace;
class Scan;
class Sinus;
class SoftTissue;
class Tube;
class UntypedSurface;
class VantorelGuide;
class VirtualTeethGroup;
class VirtualTooth;
class WaxUpTooth;
} // namespace vantorel

namespace Model {
namespace Dom {
class Abutment;
class Bone;
class BoneGraft;
class DistanceMeasurement2D;
class DistanceMeasurement3D;
class FixationScrew;
class Implant;
class Nerve;
class PanoramicCurve;
class Patient;
class Planning;
class PlasterModel;
class Prosthesis;
class RealTooth;
class RestorativeSpace;
class Scan;
class Sinus;
class SoftTissue;
class Tube;
class UntypedObject;
class VantorelGuide;
class VirtualTeethGroup;
class VirtualTooth;
class WaxUpTooth;
} // namespace Dom
} // namespace Model

namespace Loading {
namespace Builders {

// Left undefined on purpose of the lookup: asking for the Type of a class without an entry below
// fails to compile.
template <class ObjectType> struct SchemaType;

// Takes the two class names without their namespaces, document class first. The closing semicolon
// comes from each use.
#define LOADING_SCHEMA_TYPE(DomClass, SchemaClass)                                                                     \
    template <> struct SchemaType<Model::Dom::DomClass>                                                                \
    {                                                                                                                  \
        using Type = vantorel::SchemaClass;                                                                            \
    }

// A new pair needs a declaration in both namespaces above and a line here.
LOADING_SCHEMA_TYPE(Abutment, Abutment);
LOADING_SCHEMA_TYPE(Bone, Bone);
LOADING_SCHEMA_TYPE(BoneGraft, BoneGraft);
// The two measurement classes differ only in the case of the last letter, 2D against 2d.
LOADING_SCHEMA_TYPE(DistanceMeasurement2D, DistanceMeasurement2d);
LOADING_SCHEMA_TYPE(DistanceMeasurement3D, DistanceMeasurement3d);
// Here the names differ, so the pair cannot be derived from the spelling; the same holds for
// UntypedObject below.
LOADING_SCHEMA_TYPE(FixationScrew, Fixation);
LOADING_SCHEMA_TYPE(Implant, Implant);
LOADING_SCHEMA_TYPE(Nerve, Nerve);
LOADING_SCHEMA_TYPE(PanoramicCurve, PanoramicCurve);
LOADING_SCHEMA_TYPE(Patient, Patient);
LOADING_SCHEMA_TYPE(Planning, Planning);
LOADING_SCHEMA_TYPE(PlasterModel, PlasterModel);
LOADING_SCHEMA_TYPE(Prosthesis, Prosthesis);
LOADING_SCHEMA_TYPE(RealTooth, RealTooth);
LOADING_SCHEMA_TYPE(RestorativeSpace, RestorativeSpace);
LOADING_SCHEMA_TYPE(Scan, Scan);
LOADING_SCHEMA_TYPE(Sinus, Sinus);
LOADING_SCHEMA_TYPE(SoftTissue, SoftTissue);
LOADING_SCHEMA_TYPE(Tube, Tube);
LOADING_SCHEMA_TYPE(UntypedObject, UntypedSurface);
LOADING_SCHEMA_TYPE(VantorelGuide, VantorelGuide);
LOADING_SCHEMA_TYPE(VirtualTeethGroup, VirtualTeethGroup);
LOADING_SCHEMA_TYPE(VirtualTooth, VirtualTooth);
LOADING_SCHEMA_TYPE(WaxUpTooth, WaxUpTooth);

#undef LOADING_SCHEMA_TYPE

} // namespace Builders
} // namespace Loading

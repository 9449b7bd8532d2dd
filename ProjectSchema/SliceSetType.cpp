/*
 * Converts slice view kinds to and from their stored names. Both overloads use the same table, so
 * a name that can be written can also be read back.
 */
#include "ProjectSchema/SliceSetType.h"

#include "ProjectSchema/NamedEnum.h"

namespace vantorel {
namespace io {

namespace {

NamedEnum<SliceSetType> const& SliceSetTypeNames()
{
    // Built on the first call and constant afterwards; the language makes this initialisation
    // happen once even with several threads.
    static NamedEnum<SliceSetType> const names = [] {
        NamedEnum<SliceSetType> table;
        table.Assign(SliceSetType::Axial, "axial");
        table.Assign(SliceSetType::AxialXray, "axial-xray");
        table.Assign(SliceSetType::Sagittal, "sagittal");
        table.Assign(SliceSetType::SagittalXray, "sagittal-xray");
        table.Assign(SliceSetType::Coronal, "coronal");
        table.Assign(SliceSetType::CoronalXray, "coronal-xray");
        table.Assign(SliceSetType::CrossSectional, "cross-sectional");
        table.Assign(SliceSetType::CrossSectionalXray, "cross-sectional-xray");
        table.Assign(SliceSetType::Panoramic, "panoramic");
        table.Assign(SliceSetType::PanoramicXray, "panoramic-xray");
        table.Assign(SliceSetType::ImplantCentric, "implant-centric");
        // NotSet is left out on purpose. A new enumerator needs its own entry here: AxialXray is
        // stored as "axial-xray", not as its number 1.
        table.Assign(SliceSetType::IndependentSlices, "independent-slices");
        return table;
    }();
    return names;
}

} // namespace

void Process(Serializer& io_archive, SliceSetType const& i_value)
{
    SliceSetTypeNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, SliceSetType& o_value)
{
    SliceSetTypeNames().Read(io_archive, o_value);
}

} // namespace io
} // namespace vantorel

/*
 * Stores the list of products that worked on a project, plus the name of an unsupported creator.
 * The history visitor hands its items over as a container, and each item has its own pair of
 * overloads built on a second visitor.
 */
#include "ProjectSchema/ModificationHistory.h"

#include "ProjectSchema/Process.h"

namespace vantorel {

// Compares all three members, so the same product and version in another language counts as
// different.
bool ModificationHistory::ProductInfo::operator==(const ProductInfo& i_other) const
{
    return ProductType == i_other.ProductType && Version == i_other.Version && Language == i_other.Language;
}

namespace io {

namespace {

// Items are stored as ProductInfo elements inside a HistoryItems element; the vector's order
// carries the age of the entries.
template <class Archive, class Record> void VisitHistory(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedContainer("HistoryItems", "ProductInfo", io_record.HistoryItems));
    Process(io_archive, MakeNamedValue("UnsupportedCreatorName", io_record.UnsupportedCreatorName));
}

// Shared by both directions, so the three names match between writing and reading.
template <class Archive, class Record> void VisitProductInfo(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ProductType", io_record.ProductType));
    Process(io_archive, MakeNamedValue("Version", io_record.Version));
    Process(io_archive, MakeNamedValue("Language", io_record.Language));
}

} // namespace

void Process(Serializer& io_archive, const ModificationHistory& i_value)
{
    VisitHistory(io_archive, i_value);
}

void Process(Deserializer& io_archive, ModificationHistory& o_value)
{
    VisitHistory(io_archive, o_value);
}

void Process(Serializer& io_archive, const ModificationHistory::ProductInfo& i_value)
{
    VisitProductInfo(io_archive, i_value);
}

void Process(Deserializer& io_archive, ModificationHistory::ProductInfo& o_value)
{
    VisitProductInfo(io_archive, o_value);
}

} // namespace io

} // namespace vantorel

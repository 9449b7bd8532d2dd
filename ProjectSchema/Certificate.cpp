/*
 * Writes and reads a certificate by sending both archive directions through one field list, so a
 * field added there is stored and restored alike.
 */
#include "ProjectSchema/Certificate.h"

#include "ProjectSchema/Process.h"

namespace vantorel {
namespace io {

namespace {

// The string literals become names in the document; changing one makes existing documents
// mismatch.
template <class Archive, class Record> void Visit(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("TechnicalObject", io_record.TechnicalObject));
    Process(io_archive, MakeNamedValue("Automatic", io_record.Automatic));
    Process(io_archive, MakeNamedValue("Signer", io_record.Signer));
}

} // namespace

void Process(Serializer& io_archive, Certificate const& i_value)
{
    Visit(io_archive, i_value);
}

void Process(Deserializer& io_archive, Certificate& o_value)
{
    Visit(io_archive, o_value);
}

} // namespace io
} // namespace vantorel

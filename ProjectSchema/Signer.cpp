/*
 * Stores the signer's four fields as named elements, with one visitor template serving both
 * writing and reading.
 */
#include "ProjectSchema/Signer.h"

#include "ProjectSchema/Process.h"

namespace vantorel {
namespace io {

namespace {

// The element names here are the stored format; renaming one changes what is written and what is
// looked for at the same time.
template <class Archive, class Record> void SignerVisit(Archive& io_archive, Record& io_record)
{
    Process(io_archive, MakeNamedValue("ProductType", io_record.ProductType));
    Process(io_archive, MakeNamedValue("ApplicationName", io_record.ApplicationName));
    Process(io_archive, MakeNamedValue("CCKey", io_record.CCKey));
    Process(io_archive, MakeNamedValue("SystemId", io_record.SystemId));
}

} // namespace

void Process(Serializer& io_archive, Signer const& i_value)
{
    SignerVisit(io_archive, i_value);
}

void Process(Deserializer& io_archive, Signer& o_value)
{
    SignerVisit(io_archive, o_value);
}

} // namespace io
} // namespace vantorel

/*
 * Converts ages to and from text such as "34 years", using one table of unit names for both
 * directions, and decides which ages are valid.
 */
#include "ProjectSchema/Age.h"

#include "ProjectSchema/NamedEnum.h"
#include "ProjectSchema/internal/ClassicStreams.h"

namespace vantorel {

namespace {

io::NamedEnum<Age::Format> const& FormatNames()
{
    static io::NamedEnum<Age::Format> const names = [] {
        io::NamedEnum<Age::Format> table;
        table.Assign(Age::Format::Days, "days");
        table.Assign(Age::Format::Months, "months");
        table.Assign(Age::Format::Years, "years");
        table.Assign(Age::Format::Undefined, "undefined");
        return table;
    }();
    return names;
}

} // namespace

Age::Age(int i_value, Format i_format) : m_value(i_value), m_format(i_format) {}

bool Age::IsValid() const
{
    // A count of 0 is invalid, as is the default age with its -1 and undefined unit.
    return m_value > 0 && m_format != Format::Undefined;
}

namespace io {

void Process(Serializer& io_archive, Age::Format const& i_value)
{
    FormatNames().Write(io_archive, i_value);
}

void Process(Deserializer& io_archive, Age::Format& o_value)
{
    FormatNames().Read(io_archive, o_value);
}

void Process(Serializer& io_archive, Age const& i_value)
{
    // Undefined has a name as well, so a default age is written as "-1 undefined".
    std::string const& unit = FormatNames().GetName(i_value.GetFormat());
    Process(io_archive, std::to_string(i_value.GetValue()) + " " + unit);
}

void Process(Deserializer& io_archive, Age& o_value)
{
    std::string text;
    Process(io_archive, text);
    std::istringstream stream = io::Internal::ClassicInput(text);
    int value = 0;
    // Text that does not start with a number, such as "years", throws before o_value is touched.
    if (!(stream >> value))
        throw std::runtime_error("Failed to parse age value");
    std::string unit;
    // Skips the blank and takes the next word: "34 years" gives 34 and "years". If no word
    // follows, unit stays empty and is looked up like that.
    stream >> unit;
    o_value = Age(value, FormatNames().Find(unit));
}

} // namespace io

} // namespace vantorel

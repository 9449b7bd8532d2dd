/*
 * Stores a 4x4 matrix as one text value of 16 numbers and rebuilds it from such text.
 */
#include "ProjectSchema/MatrixValue.h"

#include "ProjectSchema/GeometryValues.h"
#include "ProjectSchema/Process.h"
#include "ProjectSchema/internal/ClassicStreams.h"

#include <array>
#include <stdexcept>
#include <string>

namespace vantorel {
namespace io {

void Process(Serializer& io_archive, const vek::Matrix<double>& i_value)
{
    std::ostringstream stream = Internal::ClassicOutput();
    const double* values = i_value.GetAsPtr();
    // The range must cover exactly the 16 doubles behind GetAsPtr.
    WriteToStream(stream, values, values + 16);
    io_archive.Write(stream.str());
}

void Process(Deserializer& io_archive, vek::Matrix<double>& o_value)
{
    std::string text;
    if (!io_archive.Read(text)) {
        throw std::runtime_error("Failed to read matrix value");
    }
    std::istringstream stream = Internal::ClassicInput(text);
    std::array<double, 16> values{};
    for (std::size_t index = 0; index < values.size() && stream; ++index) {
        stream >> values[index];
    }
    // Fifteen numbers make the sixteenth extraction fail and throw here, before o_value is
    // touched. Reaching the end of the text after the sixteenth is no failure.
    if (stream.fail()) {
        throw std::runtime_error("Failed to parse matrix value");
    }
    o_value = vek::Matrix<double>(values.data());
}

} // namespace io
} // namespace vantorel

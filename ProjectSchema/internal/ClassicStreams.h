#pragma once

#include <locale>
#include <sstream>
#include <string>

namespace vantorel {
namespace io {
namespace Internal {

// Document texts use the classic "C" number format whatever the process locale is.
inline std::ostringstream ClassicOutput()
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    return stream;
}

// Doubles with 17 significant digits in the shorter of fixed and exponent form (as %.17g).
inline std::ostringstream ClassicDoubleOutput()
{
    std::ostringstream stream = ClassicOutput();
    stream.precision(17);
    return stream;
}

inline std::istringstream ClassicInput(const std::string& i_text)
{
    std::istringstream stream(i_text);
    stream.imbue(std::locale::classic());
    return stream;
}

} // namespace Internal
} // namespace io
} // namespace vantorel

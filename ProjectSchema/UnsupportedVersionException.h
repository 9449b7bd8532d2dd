#pragma once

#include "ProjectSchemaExport.h"

#include <stdexcept>
#include <string>

namespace vantorel {
namespace io {

// A project made by a newer or an incompatible schema.
class PROJECTSCHEMA_EXPORT UnsupportedVersionException : public std::runtime_error
{
public:
    explicit UnsupportedVersionException(std::string const& i_message);
    ~UnsupportedVersionException() override;
};

} // namespace io
} // namespace vantorel

#pragma once

#include "ProjectSchema/ArchiveFwd.h"
#include "ProjectSchema/ProductType.h"
#include "ProjectSchema/Version.h"
#include "ProjectSchemaExport.h"

#include <string>
#include <vector>

namespace vantorel {

// The products that wrote a project, oldest first.
class PROJECTSCHEMA_EXPORT ModificationHistory
{
public:
    class PROJECTSCHEMA_EXPORT ProductInfo
    {
    public:
        vantorel::ProductType ProductType = vantorel::ProductType::NotSet;
        vantorel::Version Version;
        std::string Language;

        // Equal when type, version and language (byte for byte) are equal.
        bool operator==(const ProductInfo& i_other) const;
        bool operator!=(const ProductInfo& i_other) const { return !(*this == i_other); }
    };

    std::vector<ProductInfo> HistoryItems;
    // Name of a creating product that has no product type.
    std::string UnsupportedCreatorName;
};

namespace io {
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const ModificationHistory& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ModificationHistory& o_value);
PROJECTSCHEMA_EXPORT void Process(Serializer& io_archive, const ModificationHistory::ProductInfo& i_value);
PROJECTSCHEMA_EXPORT void Process(Deserializer& io_archive, ModificationHistory::ProductInfo& o_value);
} // namespace io

} // namespace vantorel

#pragma once

#include "Loading/Builders/Builder.h"
#include "LoadingExport.h"

#include <QString>

#include <map>
#include <memory>
#include <string>

namespace Model {
class Document;
}

namespace Loading {
namespace Builders {

// The root of a load's builder tree. While it initialises, on the loading thread, it reads the compatibility
// information, the case and the document cache, builds the planning at once and creates one child builder per
// object the planning references, chosen by the stored type name. It is built last, on a pool thread, and puts
// every object its children built into the document's index, all marked saved.
class LOADING_EXPORT DocumentBuilder : public Builder
{
public:
    static std::shared_ptr<DocumentBuilder> create(Model::Document& document, const QString& path,
                                                   std::shared_ptr<Context> context);

    // An empty path is a broken invariant: the process aborts.
    DocumentBuilder(Model::Document& document, const QString& path, std::shared_ptr<Context> context);
    ~DocumentBuilder() override;

    bool build() override;
    bool initialize() override;

    bool loadCompatibilityInformation();

    // Creates the child builder of one referenced object and waits for it; false when it cannot be created.
    template <class ObjectType, class BuilderType> bool createBuilder(const std::string& id);

private:
    using CreateBuilder = bool (DocumentBuilder::*)(const std::string& id);

    // Drops a child that a certificate made the registry ignore; any other missing child fails validation.
    bool onChildMissing(const std::shared_ptr<Builder>& child);

    Model::Document& m_document;
    QString m_path;
    std::map<std::string, CreateBuilder> m_builderTable;
};

} // namespace Builders
} // namespace Loading

#pragma once

#include <memory>

namespace Model {
class Document;
namespace Dom {
class Implant;
}
} // namespace Model

namespace TestSupport {

// The implant of the document whose name comes first: the one that tests of a generated planning pick, whatever
// order the document's index holds. Null when the document has no implant.
std::shared_ptr<Model::Dom::Implant> firstImplantByName(const Model::Document& document);

} // namespace TestSupport

/*
 * Scans the document's index once, passing over objects that are not implants; the strict
 * comparison keeps the earlier of two implants that share the lowest name.
 */
#include "testsupport/shell/PlannedImplants.h"

#include "Model/Document.h"
#include "Model/DocumentIndex.h"
#include "Model/Dom/Implant.h"

namespace TestSupport {

std::shared_ptr<Model::Dom::Implant> firstImplantByName(const Model::Document& document)
{
    std::shared_ptr<Model::Dom::Implant> first;
    for (const auto& item : document.getIndex()) {
        if (auto implant = std::dynamic_pointer_cast<Model::Dom::Implant>(item)) {
            if (!first || implant->getName() < first->getName())
                first = implant;
        }
    }
    return first;
}

} // namespace TestSupport

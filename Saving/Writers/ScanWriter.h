#pragma once

#include "Saving/Writers/ObjectWriter.h"
#include "SavingExport.h"

#include "Model/Dom/Scan.h"

#include <memory>

namespace Saving {
namespace Writers {

// Writes the scan's document and names every slice image of the head revision once more in the new one: the
// images come with the project file and are never read, decoded or stored again.
class SAVING_EXPORT ScanWriter : public ObjectWriter<Model::Dom::Scan>
{
public:
    static std::shared_ptr<ScanWriter> create(std::shared_ptr<Model::Dom::Scan> object,
                                              std::shared_ptr<Context> context);

    ScanWriter(std::shared_ptr<Model::Dom::Scan> object, std::shared_ptr<Context> context);
    ~ScanWriter() override;

    // Slices × 5 × (image width + height), in 32-bit arithmetic: the weight loading gives a slice.
    int calculateWorkSize() const override;
    bool write() override;
    bool initialize() override;

private:
    int m_sliceWeight = 0;
};

} // namespace Writers
} // namespace Saving

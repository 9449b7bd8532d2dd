#pragma once

#include "Loading/Builders/ObjectBuilder.h"
#include "LoadingExport.h"

#include "Model/Dom/Scan.h"

#include <memory>
#include <set>
#include <string>

namespace Loading {
namespace Builders {

// The planning's CT scan: reads the JPEG image of every slice the planning uses, wraps each in an 8-bit filtered
// bitmap, checks that the loaded slices are evenly spaced along the table and hands them to the scan. Uneven
// spacing fails the load with the error code ErrorCodes::VariableSliceDistance.
//
// Threads: as every builder (Builders/Builder.h); the slices are read and decoded on worker threads started for the
// build, while the builder's thread reports them, checks cancellation and their spacing one slice after another.
class LOADING_EXPORT ScanBuilder : public ObjectBuilder<Model::Dom::Scan>
{
public:
    static std::shared_ptr<ScanBuilder> create(const std::string& id, std::shared_ptr<Context> context);

    ScanBuilder(const std::string& id, std::shared_ptr<Context> context);
    ~ScanBuilder() override;

    int calculateWorkSize() const override;
    bool build() override;
    bool initialize() override;

    // Positions in the scan's slice list of the slices to load; empty loads all.
    void setActiveImageIndices(std::set<unsigned long> indices);

    // A stored sample as an 8-bit grey value: the low byte of the sample divided by 16, truncated; outside the
    // 32-bit range, and for not-a-number, 0.
    static unsigned char filterSliceValue(double value);

private:
    std::set<unsigned long> m_activeImageIndices;
    // Work units per slice, from the image size.
    int m_weight = 0;
};

} // namespace Builders
} // namespace Loading

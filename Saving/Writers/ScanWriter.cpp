/*
 * Saves a scan without rewriting its images: the base class stores the scan's document, then each
 * slice's existing image fragment is entered into the new revision's index under the same name.
 * Progress is counted in a weight per slice, computed once in initialize() and used for both the
 * total and each step, so initialize() must run before either. Cancellation is looked at before
 * the first slice and after each one.
 */
#include "Saving/Writers/ScanWriter.h"

#include "Saving/Context.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace Saving {
namespace Writers {

namespace {
const char* const kScanWriterClassName = "ScanWriter";

// Two's-complement wrap, as the loader computes the same weights.
int wrap(std::uint32_t value)
{
    // Values above the int range come out negative: 4294967295 becomes -1.
    return static_cast<int>(value);
}
} // namespace

std::shared_ptr<ScanWriter> ScanWriter::create(std::shared_ptr<Model::Dom::Scan> object,
                                               std::shared_ptr<Context> context)
{
    auto writer = std::make_shared<ScanWriter>(std::move(object), std::move(context));
    return writer->initialize() ? writer : nullptr;
}

ScanWriter::ScanWriter(std::shared_ptr<Model::Dom::Scan> object, std::shared_ptr<Context> context)
    : ObjectWriter<Model::Dom::Scan>(std::move(object), std::move(context))
{
}

ScanWriter::~ScanWriter() = default;

bool ScanWriter::initialize()
{
    if (!ObjectWriter<Model::Dom::Scan>::initialize())
        return false;
    const vantorel::Scan& data = getObject()->getData();
    // A 512 × 512 image weighs (512 + 512) × 5 = 5120. The arithmetic is unsigned because signed
    // overflow would be undefined.
    m_sliceWeight =
        wrap((static_cast<std::uint32_t>(data.ImageSize[0]) + static_cast<std::uint32_t>(data.ImageSize[1])) * 5u);
    return true;
}

int ScanWriter::calculateWorkSize() const
{
    const auto slices = static_cast<std::uint32_t>(getObject()->getData().SliceImages.size());
    // 200 slices of weight 5120 give 1024000, the same sum write() reaches by advancing slice by
    // slice.
    return wrap(slices * static_cast<std::uint32_t>(m_sliceWeight));
}

bool ScanWriter::write()
{
    if (!ObjectWriter<Model::Dom::Scan>::write())
        return false;
    Context& context = *getContext();
    if (context.progress->isCanceled())
        return false;
    for (const vantorel::SliceImage& slice : getObject()->getData().SliceImages) {
        const std::string& name = slice.ImageId.GetValue();
        try {
            const vek::FragmentIndex& head = context.baseIndex();
            // This writer only carries images over, so a slice the base does not name cannot be
            // written anew and fails the scan.
            if (!head.HasFragmentIdByName(name)) {
                LOGGER_WARN(kScanWriterClassName, "missing slice image's fragment with id " << name);
                return false;
            }
            context.fragmentIndex->SetNamedFragmentId(name, head.GetFragmentIdByName(name));
        } catch (const std::exception& error) {
            LOGGER_WARN(kScanWriterClassName, "failed to update scan image to new revision: " << error.what());
            return false;
        }
        context.progress->advance(m_sliceWeight);
        if (context.progress->isCanceled())
            return false;
    }
    return true;
}

} // namespace Writers
} // namespace Saving

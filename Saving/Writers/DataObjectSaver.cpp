/*
 * Stores one named document in the revision being built, either by pointing the name at the
 * fragment the base revision already has or by streaming a new one. New data runs from the
 * caller's callback through the serializer and the zlib stream into the fragment builder, and the
 * baked fragment's id goes into the new index. Standard exceptions from either way end in one
 * handler, which turns them into a false result with the cause on the context and the progress.
 */
#include "Saving/Writers/DataObjectSaver.h"

#include "Saving/Context.h"

#include "Core/IProgress.h"
#include "Logger/Log.h"
#include "ProjectSchema/Serializer.h"
#include "VekUtility/ZlibStreamWrapper.h"

#include <exception>
#include <stdexcept>

namespace Saving {
namespace Writers {
namespace internal {

namespace {
const char* const kDataObjectSaverClassName = "DataObjectSaver";
const char* const kMimeType = "application/xml";
} // namespace

bool saveDocument(bool modified, const vek::xstring& fragmentName, const std::string& rootName,
                  const std::shared_ptr<Context>& context,
                  const std::function<void(vantorel::io::Serializer&)>& writeContent)
{
    try {
        if (!modified) {
            const vek::FragmentIndex& head = context->baseIndex();
            if (head.HasFragmentIdByName(fragmentName)) {
                // Only the id is copied, so both indexes name the same fragment and no data is
                // written again.
                context->fragmentIndex->SetNamedFragmentId(fragmentName, head.GetFragmentIdByName(fragmentName));
                return true;
            }
        }

        vek::FragmentBuilder builder = context->fragmentStore->AddFragment(kMimeType);
        {
            vek::ZlibStreamWrapper::OutputStream compressing =
                vek::ZlibStreamWrapper::Compress(builder.GetOutputStream());
            // Destroyed before the compressing stream: the document must be complete before the stream ends.
            vantorel::io::Serializer serializer(compressing, rootName);
            writeContent(serializer);
            // A false result becomes an exception so that it takes the same path as a throwing
            // store: logged, recorded and shown on the progress.
            if (!serializer.Save())
                throw std::runtime_error("the document could not be written to the fragment stream");
        }
        // Closing the compressing stream wrote its last bytes; a failure there shows only here.
        if (!builder.GetOutputStream())
            throw std::runtime_error("the compressed document could not be written to the fragment");
        // Must come after the block above: until that ends, the compressor may still hold bytes
        // the builder has not received.
        const vek::Fragment fragment = builder.Bake();
        context->fragmentIndex->SetNamedFragmentId(fragmentName, fragment.GetId());
        return true;
    } catch (const std::exception& error) {
        LOGGER_WARN(kDataObjectSaverClassName,
                    "failed to save data object, fragment name: " << fragmentName << ", object name: " << rootName
                                                                  << ", exception: " << error.what());
        // std::current_exception() gives this error only while the handler runs, so it is recorded
        // before returning.
        context->recordFailure(std::current_exception());
        context->progress->setErrorMessage(QString::fromStdString(error.what()));
        return false;
    }
}

} // namespace internal
} // namespace Writers
} // namespace Saving

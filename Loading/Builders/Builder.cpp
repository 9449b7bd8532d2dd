/*
 * Keeps a builder's own sets of children and model items, and passes each waiting relation with
 * its callbacks to the registry in the shared context. Progress is paid out of a budget that is
 * fixed at the first report.
 */
#include "Loading/Builders/Builder.h"

#include "Loading/Builders/Registry.h"
#include "Loading/Context.h"

#include "Core/IProgress.h"

#include <algorithm>
#include <utility>

namespace Loading {
namespace Builders {

Builder::Builder(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

Builder::~Builder() = default;

int Builder::calculateWorkSize() const
{
    return 0;
}

bool Builder::initialize()
{
    m_context->registry->add(shared_from_this());
    return true;
}

bool Builder::addBuilder(std::shared_ptr<Builder> builder, Callback onBuilt, MissingCallback onMissing)
{
    if (!builder)
        return false;
    std::shared_ptr<Builder> self = shared_from_this();
    m_builders.insert(builder);
    // Comes after the insert because it moves the pointer away; the other way round, the set would
    // store an empty child.
    m_context->registry->addDependency(self, std::move(builder), std::move(onBuilt), std::move(onMissing));
    return true;
}

bool Builder::removeBuilder(std::shared_ptr<Builder> builder)
{
    if (!builder)
        return false;
    std::shared_ptr<Builder> self = shared_from_this();
    m_builders.erase(builder);
    m_context->registry->removeDependency(self, std::move(builder));
    return true;
}

bool Builder::addObject(std::shared_ptr<Model::Item> item)
{
    if (!item)
        return false;
    m_objects.insert(std::move(item));
    return true;
}

bool Builder::isCanceled() const
{
    return m_context->progress && m_context->progress->isCanceled();
}

void Builder::advanceProgress(std::uint64_t units)
{
    // Asked here and not in the constructor, where the virtual call would not reach the derived
    // class. Clamping to 0 keeps a negative size from looking like the -1 marker.
    if (m_remainingWork < 0)
        m_remainingWork = std::max(0, calculateWorkSize());
    // With 100 units left, a report of 130 advances by 100 and leaves 0, and later reports advance
    // by 0.
    const std::int64_t reported =
        static_cast<std::int64_t>(std::min<std::uint64_t>(units, static_cast<std::uint64_t>(m_remainingWork)));
    m_remainingWork -= reported;
    if (m_context->progress)
        m_context->progress->advance(reported);
}

} // namespace Builders
} // namespace Loading

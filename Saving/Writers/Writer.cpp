/*
 * Holds the context and child writers shared by the concrete writers, and flattens the tree below
 * a writer. The defaults count no work and let initialization succeed.
 */
#include "Saving/Writers/Writer.h"

#include "Saving/Context.h"

#include <utility>

namespace Saving {
namespace Writers {

Writer::Writer(std::shared_ptr<Context> context) : m_context(std::move(context)) {}

Writer::~Writer()
{
    // Children first, then the context they share.
    m_writers.clear();
}

int Writer::calculateWorkSize() const
{
    return 0;
}

bool Writer::initialize()
{
    return true;
}

bool Writer::addWriter(std::shared_ptr<Writer> writer)
{
    if (!writer)
        return false;
    m_writers.insert(std::move(writer));
    return true;
}

Writer::Writers Writer::getWriters() const
{
    Writers all = m_writers;
    // Ends only because the writers form a tree: a writer reachable from itself would recurse
    // without end.
    for (const auto& child : m_writers) {
        const Writers descendants = child->getWriters();
        all.insert(descendants.begin(), descendants.end());
    }
    return all;
}

} // namespace Writers
} // namespace Saving

/*
 * Keeps cursors in a map by name; find returns a reference into that map or, on a miss, to one
 * shared arrow.
 */
#include "ViewPanes/CursorsCache.h"

#include <Logger/Log.h>

namespace ViewPanes {
namespace {

const QCursor& defaultCursor()
{
    // Built at the first miss, not at load time, since a QCursor needs a running QGuiApplication.
    static const QCursor arrow(Qt::ArrowCursor);
    return arrow;
}

} // namespace

CursorsCache::CursorsCache() = default;
CursorsCache::~CursorsCache() = default;

void CursorsCache::add(const QString& name, const QCursor& cursor)
{
    LOGGER_DEBUG("CursorsCache", "adding cursor: " << name);
    m_cursors[name] = cursor;
}

const QCursor& CursorsCache::find(const QString& name, bool* found) const
{
    const auto it = m_cursors.find(name);
    if (it != m_cursors.end()) {
        if (found)
            *found = true;
        return it->second;
    }
    LOGGER_WARN("CursorsCache", "cannot find cursor: " << name);
    if (found)
        *found = false;
    return defaultCursor();
}

} // namespace ViewPanes

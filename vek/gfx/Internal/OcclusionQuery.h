#pragma once

#include "VekGfxExport.h"

#include <optional>

namespace vek {

// One GL query object that tells whether the draws of a pass let any fragment through the depth test. Made,
// used and deleted on the thread that holds the context.
class VEKGFX_EXPORT OcclusionQuery
{
public:
    // The query target of the current context (any samples passed, or the sample count before GL 3.3), or 0
    // when it has none.
    static unsigned int GetTarget();

    explicit OcclusionQuery(unsigned int i_target);
    ~OcclusionQuery();
    OcclusionQuery(OcclusionQuery const&) = delete;
    OcclusionQuery& operator=(OcclusionQuery const&) = delete;

    // Counts the draws; the query ends also when a draw throws.
    template <class Draw> void Count(Draw&& i_draw)
    {
        Begin();
        try {
            i_draw();
        } catch (...) {
            End();
            throw;
        }
        End();
    }

    // Without waiting for the draws: empty while they are still under way.
    std::optional<bool> AnyFragmentPassed() const;

private:
    void Begin();
    void End();

    unsigned int m_target;
    unsigned int m_name = 0;
};

} // namespace vek

#pragma once

#include "ModelExport.h"

#include <atomic>

namespace Model {

// The change counter of one item. Commands write absolute values into it (the value before their change on
// undo, that value plus one on redo); loading and saving mark it saved.
//
// An item counts as modified when its counter was set, or its saved data changed, at any time since it was last
// marked saved, even when undo brought the number back to the saved one: a number can return to the saved
// value with different content (saved at 7, undo twice, redo once, a new edit gives 7 again), and rewriting an
// unchanged object costs far less than losing an edit.
//
// Threads: every operation may be called from any thread.
class MODEL_EXPORT Revision
{
public:
    Revision() = default;
    Revision(const Revision&) = delete;
    Revision& operator=(const Revision&) = delete;

    int get() const { return m_value.load(); }
    void set(int value);

    // The item's saved data changed outside the counter (a surface following its parent, new meshes).
    void markModified() { m_modified.store(true); }
    void setSaved() { m_modified.store(false); }
    bool isModified() const { return m_modified.load(); }

private:
    std::atomic<int> m_value{0};
    std::atomic<bool> m_modified{false};
};

} // namespace Model

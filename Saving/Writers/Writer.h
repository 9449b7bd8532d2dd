#pragma once

#include "SavingExport.h"

#include <memory>
#include <unordered_set>

namespace Saving {

struct Context;

namespace Writers {

// Base of the writers of one save: each writes the fragments of one thing (an object's document, its meshes,
// the scan's slices) into the new revision through the save's context. Writers are made by a static create
// that runs initialize() and gives an empty pointer when it fails; the document writer is the root of a tree
// of two levels, whose children the save procedure runs.
//
// Threads: built on the saving thread; write() runs on the save's single worker thread, one writer at a time.
class SAVING_EXPORT Writer : public std::enable_shared_from_this<Writer>
{
public:
    using Writers = std::unordered_set<std::shared_ptr<Writer>>;

    explicit Writer(std::shared_ptr<Context> context);
    virtual ~Writer();

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The units by which write() advances the save's progress.
    virtual int calculateWorkSize() const;
    // False after a logged failure, or when the save was cancelled.
    virtual bool write() = 0;
    virtual bool initialize();

    std::shared_ptr<Context> getContext() const { return m_context; }

    // False for an empty writer; a writer already held stays once.
    bool addWriter(std::shared_ptr<Writer> writer);
    // Every child and, recursively, their children; not this writer.
    Writers getWriters() const;

private:
    std::shared_ptr<Context> m_context;
    Writers m_writers;
};

} // namespace Writers
} // namespace Saving

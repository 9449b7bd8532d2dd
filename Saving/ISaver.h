#pragma once

#include "SavingExport.h"

#include <QString>
#include <QtPlugin>

#include <memory>
#include <utility>

namespace Core {
class IProgress;
}

namespace Model {
class Document;
}

namespace Saving {

// Saves the open document into a project file. Published in Core::ObjectsPool as "Saving::ISaver" while the
// saving module runs; the shell offers saving only while it is there.
//
// Threads: save() blocks until the save has finished; call it from a background thread.
class SAVING_EXPORT ISaver
{
public:
    // Inline, so that its type information comes with the header: the shell uses a saver found in the registry
    // without linking this library, and the undefined-behaviour checker's type checks need that information.
    virtual ~ISaver() = default;

    enum class Replacing
    {
        // The file at path is replaced only while it holds what the document was read from or last saved as; when
        // someone else saved it since, the save fails with Saving::SavedByAnother, and when it is no revision of that
        // planning at all with Saving::AnotherFileAtPath, leaving it as it is.
        WhatWasRead,
        // Also after someone else's save, whose state then stays in the file's history as the parent of this one, or
        // over another file, which is then discarded.
        Anyway,
    };

    // True when the file at path holds the saved document. The progress reports the work and may cancel it; a
    // null progress is refused.
    virtual bool save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
                      Replacing replacing) = 0;
    bool save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress)
    {
        return save(path, document, std::move(progress), Replacing::WhatWasRead);
    }
};

} // namespace Saving

Q_DECLARE_INTERFACE(Saving::ISaver, "ISaver")

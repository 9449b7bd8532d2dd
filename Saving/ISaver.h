#pragma once

#include "SavingExport.h"

#include <QString>
#include <QtPlugin>

#include <memory>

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

    // True when the file at path holds the saved document. The progress reports the work and may cancel it; a
    // null progress is refused.
    virtual bool save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress) = 0;
};

} // namespace Saving

Q_DECLARE_INTERFACE(Saving::ISaver, "ISaver")

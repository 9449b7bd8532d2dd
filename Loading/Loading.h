#pragma once

#include "LoadingExport.h"

#include <QString>

#include <memory>

namespace Core {
class IProgress;
}

namespace Model {
class Document;
}

namespace Loading {

// Reads the project file at path into the document, one builder per stored object on a private thread pool, and
// marks the document opened. False when the file cannot be read, a builder fails or throws, or the progress was
// cancelled: the document is then marked not opened, and the progress carries an error code of ErrorCodes and the
// cause for the user (never none, unless cancelled). A null progress gives false and leaves the document alone. The
// planning is never written in place; where the journal of an unfinished write lies beside it, the load recovers it on
// a copy (internal::JournalRecovery), waiting first for another program that holds the planning (saving it, or
// recovering it in its own opening), saying so on the progress, for as long as a save would. Only a journal that can be
// the planning's own is rolled back, and only a rolled copy that agrees with itself and builds takes the planning's
// place; otherwise nothing is changed, and the cause advises moving the journal away only where the planning's document
// builds without it, naming who may move it. True with a message on
// the progress (and no error code) where the user must know something of the planning opened: a journal that was
// recovered but stays beside it, which keeps every save from replacing it.
//
// Threads: blocks the calling thread (a background thread of the shell) until every builder has ended and any wait
// for the planning is over; the objects built reach the document's thread.
LOADING_EXPORT bool load(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress);

} // namespace Loading

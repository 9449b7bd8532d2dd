#pragma once

#include "Saving/ISaver.h"
#include "SavingExport.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace Saving {

// Saves through a hidden copy of the document's project file in a folder of the save's own beside the target
// (".<uuid>.saving", the saving user's alone and locked while the save runs, internal::SaveFolder): the copy
// receives one new revision (saveImpl) and then takes the place of the file at the target path in one rename,
// keeping that file's permission bits, and its owner and group where the saver may set them, so the target holds
// either the old project or the new one, never neither. The new revision holds the document: what did not change is
// carried over from the revision the document was read from or last saved as (Model::Document::getStoredRevision),
// and its parent is the head of the file it was copied from.
//
// Saves of one planning do not interleave, across programs and users (internal::SaveLock), and a save over the
// document's own file replaces it only while the file still holds that revision as its head: when someone else saved
// it since, the file is left as it is and the save fails with Saving::SavedByAnother, unless the caller asked to
// replace it anyway. The save succeeds only when the file at the target path, opened anew and read-only, then has
// the new revision as its head. Every connection to the file and its copy is keyed from the document's page keys
// (Model::Document::getStoreKeys), so that no key is derived again for a file already read.
//
// No other user of the target's folder can put a file or link where the copy, its journal or the store's temporary
// files are written. Before making its folder a save removes what interrupted saves left in the target's folder; a
// read-only target is refused before anything is written, and so is a target beside which lies the journal of an
// unfinished write (which opening the saved file would apply to it). On any failure the target is left as it was
// (unless the failure is found only after the rename), the folder is removed with the copy and the document is marked
// not saved; the cause is left on the progress (Core::IProgress::setErrorMessage) in the user's language, naming the
// planning or the folder at fault, not the copy, and the system's reason.
//
// Threads: save() runs wholly on the calling thread (a background thread) and blocks; the saver keeps no state.
class SAVING_EXPORT Saver : public QObject, public ISaver
{
    Q_OBJECT
    Q_INTERFACES(Saving::ISaver)

public:
    explicit Saver(QObject* parent = nullptr);
    ~Saver() override;

    using ISaver::save;
    bool save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress,
              Replacing replacing) override;

protected:
    // The name of the save's folder: ".%1.saving" with a new uuid.
    virtual QString createTemporaryFolderName() const;
    // Puts the finished copy in the place of the target; false leaves the target as it was, with the system's
    // reason in error.
    virtual bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, QString& error) const;
    // How long a save waits for another program's save of the same planning before it gives up.
    virtual std::chrono::milliseconds lockPatience() const;
};

// Adds one revision holding the document to the project file at path (an existing project store) and stores the
// document cache beside it. False after a warning, with the store's reason on the progress where it gave one; the
// caller then discards the file, which may hold a part of the save.
//
// Threads: blocks the calling thread while the writers run one at a time on a worker thread.
SAVING_EXPORT bool saveImpl(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress);

} // namespace Saving

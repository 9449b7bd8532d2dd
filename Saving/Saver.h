#pragma once

#include "Saving/ISaver.h"
#include "SavingExport.h"

#include "Utilities/FileReplacement.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace Saving {

// Saves through a hidden copy of the document's project file in a folder of the save's own beside the target
// (".<uuid>.saving", the saving user's alone and locked while the save runs, Utilities::PrivateFolder): the copy
// receives one new revision (saveImpl) and then takes the place of the file at the target path in one step,
// keeping that file's permission bits, and its owner and group where the saver may set them, so the target holds
// either the old project or the new one, never neither. The new revision holds the document: what did not change is
// carried over from the revision the document was read from or last saved as (Model::Document::getStoredRevision),
// and its parent is the head of the file it was copied from.
//
// The copy is made from the file the document was read from or last saved to, held open by the document
// (Model::Document::getSourceFile), so a planning moved away, deleted, or replaced at its path by a rename still
// saves at its path; only where the file at the path is a later revision of that planning is the copy made from it.
// A save over the document's own path replaces the file there only while it holds what the document was read from
// or last saved as: where someone else saved it since, the file is left as it is and the save fails with
// Saving::SavedByAnother; where it is no revision of that planning at all (another planning, an older copy), with
// Saving::AnotherFileAtPath; either unless the caller asked to replace it anyway. Where the file read was itself
// overwritten in place, the parts that did not change are gone and the save fails with Saving::SourceOverwritten.
//
// Saves of one planning do not interleave, across programs and users, also of colleagues who may replace the file
// but not write it (Utilities::PlanningLock, waited for with the progress saying so, and cancellable). The copy takes
// the target's place by exchanging the two (Utilities::placeFile, as a journal recovery's copy does), and the file
// that comes out must be the one the save examined, as it was: otherwise it is put back and the save fails as saved by
// another; where it cannot go back, it is kept in a folder of its own, which the cause names. Where the file system
// keeps no locks the exchange alone guards; where it cannot exchange either, the copy is renamed over the target only
// while the name still leads to the file as examined, the log says so, and the checks of the file's head guard too. The
// save succeeds only when the file at the target path, opened anew and read-only, then has the new revision as its
// head. Every connection to the file and its copy is keyed from the document's page keys
// (Model::Document::getStoreKeys), so that no key is derived again for a file already read.
//
// No other user of the target's folder can put a file or link where the copy, its journal or the store's temporary
// files are written. Before making its folder a save removes what interrupted saves left in the target's folder; a
// read-only target is refused before anything is written, and so is a target beside which lies the journal of an
// unfinished write (which opening the saved file would apply to it). Nothing at the target's name or beside it is
// opened in a way that waits: what is no regular file there (a pipe put in its place), found at any step, fails the
// save at once, naming the planning. On any failure the target is left as it was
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
    // How the finished copy takes the target's place.
    enum class Replacement
    {
        // Swapped with the file at the target, which then lies at the copy's name for the save to check.
        Exchange,
        // Only where no file is at the target.
        NoReplace,
        // Over whatever is at the target: what is no regular file of the save's reading, which the system then judges.
        Rename,
    };
    // Puts the finished copy in the place of the target; false leaves the target as it was, with the system's
    // reason in error. An exchange goes through the given function (which, where the file system cannot exchange,
    // renames over the target only while it is the file examined); where the file system cannot refuse to replace,
    // the copy is renamed over the target, with a line in the log.
    virtual bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, Replacement replacement,
                                    const Utilities::RenameFunction& exchange, QString& error) const;
    // Exchanges the file that the exchange brought out of the target's place (from) with what is at the target now
    // (to): 0, or the errno value.
    virtual int exchangeBack(const QString& from, const QString& to) const;
    // Renames the save's folder out of the leftovers' shape (from, to), to keep it with a file in it that cannot go
    // back: 0, or the errno value.
    virtual int renameKeptFolder(const QString& from, const QString& to) const;
    // How long a save waits for another program that holds the planning (another save, or a reader's lock) before it
    // gives up.
    virtual std::chrono::milliseconds lockPatience() const;
    // Tries the planning's lock on its open file without waiting: 0, or the errno value (Utilities::PlanningLock).
    virtual int lockFile(int descriptor) const;
};

// Adds one revision holding the document to the project file at path (an existing project store) and stores the
// document cache beside it. False after a warning, with the store's reason on the progress where it gave one; the
// caller then discards the file, which may hold a part of the save.
//
// Threads: blocks the calling thread while the writers run one at a time on a worker thread.
SAVING_EXPORT bool saveImpl(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress);

} // namespace Saving

#pragma once

#include "Saving/ISaver.h"
#include "SavingExport.h"

#include <QObject>
#include <QString>

#include <memory>

namespace Saving {

// Saves through a hidden copy of the document's project file in a folder of the save's own beside the target
// (".<uuid>.saving", the saving user's alone and locked while the save runs, internal::SaveFolder): the copy
// receives one new revision (saveImpl) and then takes the place of the file at the target path in one rename,
// keeping that file's permission bits, so the target holds either the old project or the new one, never neither.
// The save succeeds only when the file at the target path, opened anew, then has the new revision as its head. No other
// user of the target's folder can put a file or link where the copy, its journal or the store's temporary files are
// written. Before making its folder a save removes what interrupted saves left in the target's folder; a read-only
// target is refused before anything is written. On any failure the target is left as it was (unless the failure is
// found only after the rename), the folder is removed with the copy and the document is marked not saved; where the
// system or the store gave a reason, it is left on the progress (Core::IProgress::setErrorMessage), naming the target,
// not the copy.
//
// Threads: save() runs wholly on the calling thread (a background thread) and blocks; the saver keeps no state.
class SAVING_EXPORT Saver : public QObject, public ISaver
{
    Q_OBJECT
    Q_INTERFACES(Saving::ISaver)

public:
    explicit Saver(QObject* parent = nullptr);
    ~Saver() override;

    bool save(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress) override;

protected:
    // The name of the save's folder: ".%1.saving" with a new uuid.
    virtual QString createTemporaryFolderName() const;
    // Puts the finished copy in the place of the target; false leaves the target as it was, with the system's
    // reason in error.
    virtual bool replaceProjectFile(const QString& temporaryPath, const QString& targetPath, QString& error) const;
};

// Adds one revision holding the document to the project file at path (an existing project store) and stores the
// document cache beside it. False after a warning, with the store's reason on the progress where it gave one; the
// caller then discards the file, which may hold a part of the save.
//
// Threads: blocks the calling thread while the writers run one at a time on a worker thread.
SAVING_EXPORT bool saveImpl(const QString& path, Model::Document& document, std::shared_ptr<Core::IProgress> progress);

} // namespace Saving

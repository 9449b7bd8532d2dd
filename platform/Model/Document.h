#pragma once

#include "Model/DocumentCache.h"
#include "Model/DocumentIndex.h"
#include "ModelExport.h"
#include "ProjectSchema/Case.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace vek {
class OpenedFile;
class SQLite3DerivedKeys;
} // namespace vek

namespace Model {

namespace Dom {
class Planning;
}

// The open planning ("Model::Document" in the objects pool): its state, its index of items, its planning, case
// and cache.
//
// States: closed → opening (setOpening) → opened (setOpened(true)); a failed opening (setOpened(false)) leaves
// the document closed and empty again: every item leaves the index (removed for each), the planning, the case
// and the cache are cleared, and the path stays as it was. Closing is setClosing (emits closing) then setClosed
// (removed for every item, the document emptied, then closed). Saving is setSaving (emits saving, then locked)
// and setSaved(success) (emits unlocked, then, when it succeeded, clears the modified flag and emits saved);
// while locked, no edit may start.
//
// Once the document is opened, its planning's object references follow the index: an item with a stored type
// name that enters or leaves the index is added to or taken out of them, so that saving lists exactly the
// objects of the document. Setting the document saved clears the planning's modified flag.
//
// The modified flag (setModified, modified(bool)) is the document's own: the undo manager keeps it in step with
// its clean state. Items carry their own modified flags for saving (Model/Revision.h).
//
// Threads: the document lives in the GUI thread. Loading and saving call the state setters, setPath,
// setPlanning, getCaseData, getCache and the index from their threads; every signal is emitted on the thread
// that caused it and reaches receivers of other threads queued. The case data are filled while opening and
// changed while saving, when nothing else uses them.
class MODEL_EXPORT Document : public QObject
{
    Q_OBJECT

public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    bool isOpened() const;
    bool isLocked() const { return m_locked.load(); }
    // True when the document is opened and not locked.
    bool isEditable() const;
    // Whether an edit may start now (isEditable); a refusal is logged.
    bool tryEdit() const;

    bool isModified() const { return m_modified.load(); }
    void setModified(bool modified);

    QString getPath() const;
    void setPath(const QString& path);

    void setOpening();
    void setOpened(bool opened);
    void setClosing();
    void setClosed();
    void setSaving();
    void setSaved(bool saved);

    DocumentIndex& getIndex() { return *m_index; }
    const DocumentIndex& getIndex() const { return *m_index; }

    std::shared_ptr<Dom::Planning> getPlanning() const;
    // Takes the planning into the document's thread when it lives in the calling thread.
    void setPlanning(std::shared_ptr<Dom::Planning> planning);

    DocumentCache& getCache() { return m_cache; }
    const DocumentCache& getCache() const { return m_cache; }

    vantorel::Case& getCaseData() { return m_caseData; }
    const vantorel::Case& getCaseData() const { return m_caseData; }

    // What the planning's file held when the document was read from it or last saved to it: the id of its head
    // revision as text (empty when unknown), which a save compares with the file's head to find a save of someone
    // else's in between, and the page keys its store was opened with, which later connections to the file reuse.
    // Both go when the document is emptied (closed, or a failed opening).
    QString getStoredRevision() const;
    void setStoredRevision(const QString& revision);
    std::shared_ptr<vek::SQLite3DerivedKeys> getStoreKeys() const;
    void setStoreKeys(std::shared_ptr<vek::SQLite3DerivedKeys> keys);
    // The planning's file as it was read or last saved, held open: where that file was moved, deleted or replaced at
    // the path since, a save still takes the parts of the planning that did not change from it. Null when the
    // document was not read from a file held so. It goes when the document is emptied.
    std::shared_ptr<const vek::OpenedFile> getSourceFile() const;
    void setSourceFile(std::shared_ptr<const vek::OpenedFile> file);

signals:
    void opening();
    void opened();
    void closing();
    void closed();
    void saving();
    void saved();
    void locked();
    void unlocked();
    void modified(bool modified);

private:
    enum class State
    {
        Closed,
        Opening,
        Opened,
    };

    void empty();
    void onItemAdded(const std::shared_ptr<Item>& item);
    void onItemRemoved(const std::shared_ptr<Item>& item);

    DocumentIndex* m_index = nullptr;
    std::atomic<State> m_state{State::Closed};
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_modified{false};
    mutable std::mutex m_mutex;
    QString m_path;
    std::shared_ptr<Dom::Planning> m_planning;
    DocumentCache m_cache;
    vantorel::Case m_caseData;
    QString m_storedRevision;
    std::shared_ptr<vek::SQLite3DerivedKeys> m_storeKeys;
    std::shared_ptr<const vek::OpenedFile> m_sourceFile;
};

} // namespace Model

#pragma once

#include "ModelExport.h"
#include "ProjectSchema/JawType.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Planning.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace Model {
namespace Dom {

// The planning of the open document: its name, scan, jaw, and the references to every stored object of the
// planning. It is no item of the index; the document keeps its references in step with the index once the
// document is open, and the planning counts as modified from such a change until the document is saved.
//
// Threads: built on the loading thread and moved to the document's thread by Document::setPlanning. Every
// operation may be called from any thread; getData is for saving, which runs while the document is locked.
class MODEL_EXPORT Planning : public QObject, public std::enable_shared_from_this<Planning>
{
    Q_OBJECT

public:
    explicit Planning(std::shared_ptr<vantorel::Planning> data);
    ~Planning() override;

    const vantorel::Planning& getData() const { return *m_data; }
    const vantorel::Uuid& getId() const { return m_data->Id; }
    vantorel::JawType getJawType() const { return m_data->JawType; }
    std::set<vantorel::ObjectReference> getObjectReferences() const;
    std::set<std::uint64_t> getImageIndices() const { return m_data->ImageIndices; }

    bool isModified() const { return m_modified.load(); }
    void setSaved() { m_modified.store(false); }

    // Both report whether the references changed; a change makes the planning modified.
    bool addObjectReference(const vantorel::ObjectReference& reference);
    bool removeObjectReference(const vantorel::ObjectReference& reference);

private:
    std::shared_ptr<vantorel::Planning> m_data;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_modified{false};
};

} // namespace Dom
} // namespace Model

#pragma once

#include "Model/Dom/Object.h"
#include "Model/Index.h"
#include "ModelExport.h"

#include <QObject>

#include <functional>
#include <memory>

namespace Model {

class DocumentIndex;

// The objects the views present ("Model::ObjectIndex" in the objects pool): every object of the document index
// (followed as it changes) and the objects added here directly, which the document does not hold (safety zones,
// a measurement being drawn). add and remove announce each change with added and removed.
//
// Threads: lives in the document's thread. Changes of the document index made on other threads reach it queued;
// direct calls belong to its thread (an object living in the calling thread is moved into the index's thread, as
// in the document index).
class MODEL_EXPORT ObjectIndex : public QObject, public Index<Dom::Object>
{
    Q_OBJECT

public:
    // Takes in the objects the document index holds now and follows it from then on.
    explicit ObjectIndex(DocumentIndex& documentIndex, QObject* parent = nullptr);
    ~ObjectIndex() override;

    bool add(std::shared_ptr<Dom::Object> object) override;
    bool remove(std::shared_ptr<Dom::Object> object) override;

signals:
    void added(std::shared_ptr<Model::Dom::Object> object);
    void removed(std::shared_ptr<Model::Dom::Object> object);

private:
    // Runs a change of the document index now on this index's thread, later from its event loop on another.
    void inOwnThread(std::function<void()> change);
};

} // namespace Model

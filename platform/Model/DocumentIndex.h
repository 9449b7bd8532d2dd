#pragma once

#include "Model/Index.h"
#include "Model/Item.h"
#include "ModelExport.h"

#include <QObject>

#include <memory>

namespace Model {

// Every item of the open document; the document keeps one index for every planning it opens. add and remove
// announce each change with added and removed, on the thread that made it (receivers in other threads get it
// queued).
//
// An item enters only when it lives in the index's thread (the document's): an item that lives in the calling
// thread is moved there first, so loading may add the objects it built on its pool threads; an item that lives
// in a third thread is refused with a warning.
class MODEL_EXPORT DocumentIndex : public QObject, public Index<Item>
{
    Q_OBJECT

public:
    explicit DocumentIndex(QObject* parent = nullptr);
    ~DocumentIndex() override;

    bool add(std::shared_ptr<Item> item) override;
    bool remove(std::shared_ptr<Item> item) override;

signals:
    void added(std::shared_ptr<Model::Item> item);
    void removed(std::shared_ptr<Model::Item> item);
};

} // namespace Model

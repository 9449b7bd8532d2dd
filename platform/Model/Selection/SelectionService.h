#pragma once

#include "Model/Dom/Object.h"
#include "Model/Selection/SelectionIndex.h"
#include "ModelExport.h"

#include <QObject>

#include <memory>

namespace Model {

class ObjectIndex;

namespace Selection {

// The selected object ("Model::Selection::SelectionService" in the objects pool). One object at most is
// selected: select replaces the selection. An object that leaves the object index leaves the selection too.
// selected and deselected are emitted by the service as by its selection index.
//
// Threads: GUI thread only.
class MODEL_EXPORT SelectionService : public QObject
{
    Q_OBJECT

public:
    explicit SelectionService(ObjectIndex& objectIndex, QObject* parent = nullptr);
    ~SelectionService() override;

    SelectionIndex& getSelectionIndex() { return m_selection; }
    const SelectionIndex& getSelectionIndex() const { return m_selection; }
    // The selected object, or null.
    std::shared_ptr<Dom::Object> getSelectedObject() const;

    // Makes the object the only selected one; false for null or when it already is.
    bool select(const std::shared_ptr<Dom::Object>& object);
    // False when the object was not selected.
    bool deselect(const std::shared_ptr<Dom::Object>& object);
    void deselectAll();

signals:
    void selected(std::shared_ptr<Model::Dom::Object> object);
    void deselected(std::shared_ptr<Model::Dom::Object> object);

private:
    SelectionIndex m_selection;
};

} // namespace Selection
} // namespace Model

#pragma once

#include "Model/Dom/Object.h"
#include "Model/Index.h"
#include "ModelExport.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Selection {

// The objects a selection service holds; announces each object that enters with selected and each one that
// leaves with deselected.
class MODEL_EXPORT SelectionIndex : public QObject, public Index<Dom::Object>
{
    Q_OBJECT

public:
    explicit SelectionIndex(QObject* parent = nullptr);
    ~SelectionIndex() override;

    bool add(std::shared_ptr<Dom::Object> object) override;
    bool remove(std::shared_ptr<Dom::Object> object) override;

signals:
    void selected(std::shared_ptr<Model::Dom::Object> object);
    void deselected(std::shared_ptr<Model::Dom::Object> object);
};

} // namespace Selection
} // namespace Model

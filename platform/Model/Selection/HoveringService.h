#pragma once

#include "Model/Selection/SelectionService.h"
#include "ModelExport.h"

#include <QObject>

namespace Model {
namespace Selection {

// The object under the pointer ("Model::Selection::HoveringService" in the objects pool); works like the
// selection service.
class MODEL_EXPORT HoveringService : public SelectionService
{
    Q_OBJECT

public:
    explicit HoveringService(ObjectIndex& objectIndex, QObject* parent = nullptr);
    ~HoveringService() override;
};

} // namespace Selection
} // namespace Model

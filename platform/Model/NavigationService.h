#pragma once

#include "Model/MetaTypes.h"
#include "ModelExport.h"

#include <QObject>

#include <memory>

namespace Model {

namespace Dom {
class Object;
}

// Asks the views to bring an object into sight ("Model::NavigationService" in the objects pool).
//
// Threads: GUI thread only.
class MODEL_EXPORT NavigationService : public QObject
{
    Q_OBJECT

public:
    explicit NavigationService(QObject* parent = nullptr);
    ~NavigationService() override;

    // Emits navigating with the object; null is ignored.
    void navigate(const std::shared_ptr<Dom::Object>& object);

signals:
    void navigating(std::shared_ptr<Model::Dom::Object> object);
};

} // namespace Model

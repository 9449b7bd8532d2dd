#pragma once

#include "Clearance/Collision.h"
#include "ClearanceExport.h"
#include "Model/Index.h"

#include <QObject>

#include <memory>

namespace Clearance {

// The current collisions of the open planning, announced as they come and go. Only the collisions detector writes
// it; it is dropped, not emptied, when the planning closes.
//
// Threads: GUI thread.
class CLEARANCE_EXPORT CollisionsIndex : public QObject, public Model::Index<Collision>
{
    Q_OBJECT

public:
    CollisionsIndex();
    ~CollisionsIndex() override;

    // Emits added when the collision was inserted.
    bool add(std::shared_ptr<Collision> collision) override;
    // Emits removed when the collision was held.
    bool remove(std::shared_ptr<Collision> collision) override;

signals:
    void added(std::shared_ptr<Clearance::Collision> collision);
    void removed(std::shared_ptr<Clearance::Collision> collision);
};

} // namespace Clearance

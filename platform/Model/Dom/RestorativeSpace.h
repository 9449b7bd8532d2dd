#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/RestorativeSpace.h"

#include <QMetaObject>
#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

class Screw;

// The space above a screw that the restoration will take. It belongs to one screw: it follows the screw's
// movements, and the screw stores its id.
//
// Threads: setScrew may be called on loading's pool threads; otherwise as for every surface.
class MODEL_EXPORT RestorativeSpace : public Surface
{
    Q_OBJECT

public:
    explicit RestorativeSpace(std::shared_ptr<vantorel::RestorativeSpace> data);
    ~RestorativeSpace() override;

    const vantorel::RestorativeSpace& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    std::shared_ptr<Screw> getScrew() const;
    // Links the space and the screw both ways, records the space's id in the screw and makes the space follow
    // the screw; null unlinks the current screw.
    void setScrew(const std::shared_ptr<Screw>& screw);

private:
    std::shared_ptr<vantorel::RestorativeSpace> m_data;
    std::weak_ptr<Screw> m_screw;
    QMetaObject::Connection m_screwConnection;
};

} // namespace Dom
} // namespace Model

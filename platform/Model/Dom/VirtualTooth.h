#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/VirtualTooth.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

class VirtualTeethGroup;

// A virtual tooth of a group.
//
// Threads: setGroup may be called on loading's pool threads; otherwise as for every surface.
class MODEL_EXPORT VirtualTooth : public Surface
{
    Q_OBJECT

public:
    explicit VirtualTooth(std::shared_ptr<vantorel::VirtualTooth> data);
    ~VirtualTooth() override;

    const vantorel::VirtualTooth& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    std::shared_ptr<VirtualTeethGroup> getGroup() const;
    void setGroup(const std::shared_ptr<VirtualTeethGroup>& group);

private:
    std::shared_ptr<vantorel::VirtualTooth> m_data;
    std::weak_ptr<VirtualTeethGroup> m_group;
};

} // namespace Dom
} // namespace Model

#pragma once

#include "Model/Dom/Object.h"
#include "ModelExport.h"
#include "ProjectSchema/VirtualTeethGroup.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// Virtual teeth arranged along one curve; the group has no mesh of its own.
class MODEL_EXPORT VirtualTeethGroup : public Object
{
    Q_OBJECT

public:
    explicit VirtualTeethGroup(std::shared_ptr<vantorel::VirtualTeethGroup> data);
    ~VirtualTeethGroup() override;

    const vantorel::VirtualTeethGroup& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    std::shared_ptr<vantorel::VirtualTeethGroup> m_data;
};

} // namespace Dom
} // namespace Model

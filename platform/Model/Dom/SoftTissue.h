/*
 * Declares the surface type for stored soft tissue, which differs from its base class in its
 * record and type name.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/SoftTissue.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// The scanned soft tissue.
class MODEL_EXPORT SoftTissue : public Surface
{
    Q_OBJECT

public:
    explicit SoftTissue(std::shared_ptr<vantorel::SoftTissue> data);
    ~SoftTissue() override;

    const vantorel::SoftTissue& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Owned jointly with whoever else holds the record, such as the constructor's caller.
    std::shared_ptr<vantorel::SoftTissue> m_data;
};

} // namespace Dom
} // namespace Model

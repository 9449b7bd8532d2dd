/*
 * Declares a surface that adds to its base only the type name and typed access to the stored bone.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/Bone.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// The segmented bone surface.
class MODEL_EXPORT Bone : public Surface
{
    Q_OBJECT

public:
    explicit Bone(std::shared_ptr<vantorel::Bone> data);
    ~Bone() override;

    const vantorel::Bone& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Kept from construction on; getData dereferences it without a check.
    std::shared_ptr<vantorel::Bone> m_data;
};

} // namespace Dom
} // namespace Model

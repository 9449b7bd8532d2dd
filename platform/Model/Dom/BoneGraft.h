#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/BoneGraft.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A bone graft: two meshes, the bottom one first and the top one second, each with its own stored mesh record.
class MODEL_EXPORT BoneGraft : public Surface
{
    Q_OBJECT

public:
    explicit BoneGraft(std::shared_ptr<vantorel::BoneGraft> data);
    ~BoneGraft() override;

    const vantorel::BoneGraft& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    std::shared_ptr<vantorel::BoneGraft> m_data;
};

} // namespace Dom
} // namespace Model

#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/Nerve.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A nerve canal: a tube mesh around the nerve's path.
class MODEL_EXPORT Nerve : public Surface
{
    Q_OBJECT

public:
    explicit Nerve(std::shared_ptr<vantorel::Nerve> data);
    ~Nerve() override;

    const vantorel::Nerve& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    std::shared_ptr<vantorel::Nerve> m_data;
};

} // namespace Dom
} // namespace Model

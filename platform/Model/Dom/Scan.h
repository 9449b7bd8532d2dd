#pragma once

#include "ModelExport.h"
#include "Model/Item.h"
#include "ProjectSchema/Scan.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// The CT scan of the planning: its stored description (image size, pixel size, orientation, slices).
class MODEL_EXPORT Scan : public Item
{
    Q_OBJECT

public:
    explicit Scan(std::shared_ptr<vantorel::Scan> data);
    ~Scan() override;

    const vantorel::Scan& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    std::shared_ptr<vantorel::Scan> m_data;
};

} // namespace Dom
} // namespace Model

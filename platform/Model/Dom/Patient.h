#pragma once

#include "Model/Item.h"
#include "ModelExport.h"
#include "ProjectSchema/Patient.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// The patient's identity data. Name and clinical id are personal data: keep them out of log lines.
class MODEL_EXPORT Patient : public Item
{
    Q_OBJECT

public:
    explicit Patient(std::shared_ptr<vantorel::Patient> data);
    ~Patient() override;

    const vantorel::Patient& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    std::shared_ptr<vantorel::Patient> m_data;
};

} // namespace Dom
} // namespace Model

/*
 * Declares a surface type that adds only its stored record and type name to what the surface base
 * class does.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/PlasterModel.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A scanned plaster model of the jaw.
class MODEL_EXPORT PlasterModel : public Surface
{
    Q_OBJECT

public:
    explicit PlasterModel(std::shared_ptr<vantorel::PlasterModel> data);
    ~PlasterModel() override;

    const vantorel::PlasterModel& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // getData hands out a reference into this record, so that reference must not outlive the
    // record.
    std::shared_ptr<vantorel::PlasterModel> m_data;
};

} // namespace Dom
} // namespace Model

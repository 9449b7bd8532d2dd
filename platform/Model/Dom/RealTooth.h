/*
 * Declares the surface type for a stored tooth; geometry and movement come from the base class,
 * the typed record from here.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/RealTooth.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A segmented tooth of the patient.
class MODEL_EXPORT RealTooth : public Surface
{
    Q_OBJECT

public:
    explicit RealTooth(std::shared_ptr<vantorel::RealTooth> data);
    ~RealTooth() override;

    const vantorel::RealTooth& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Set after the base class, which is built first from the constructor's argument.
    std::shared_ptr<vantorel::RealTooth> m_data;
};

} // namespace Dom
} // namespace Model

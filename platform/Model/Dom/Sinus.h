/*
 * Declares the surface type for a stored sinus, adding typed access to its record to the shared
 * surface behaviour.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/Sinus.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A segmented sinus.
class MODEL_EXPORT Sinus : public Surface
{
    Q_OBJECT

public:
    explicit Sinus(std::shared_ptr<vantorel::Sinus> data);
    ~Sinus() override;

    const vantorel::Sinus& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Keeps the record behind getData's reference alive.
    std::shared_ptr<vantorel::Sinus> m_data;
};

} // namespace Dom
} // namespace Model

/*
 * Declares the surface type for a stored prosthesis, with typed access to the record it was built
 * from.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/Prosthesis.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A scanned prosthesis.
class MODEL_EXPORT Prosthesis : public Surface
{
    Q_OBJECT

public:
    explicit Prosthesis(std::shared_ptr<vantorel::Prosthesis> data);
    ~Prosthesis() override;

    const vantorel::Prosthesis& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Shared ownership keeps the record alive at least as long as this object.
    std::shared_ptr<vantorel::Prosthesis> m_data;
};

} // namespace Dom
} // namespace Model

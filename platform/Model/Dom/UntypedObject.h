/*
 * Declares a surface that adds no state or behaviour beyond typed access to its stored object.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/UntypedSurface.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A surface of no particular kind.
class MODEL_EXPORT UntypedObject : public Surface
{
    Q_OBJECT

public:
    explicit UntypedObject(std::shared_ptr<vantorel::UntypedSurface> data);
    ~UntypedObject() override;

    const vantorel::UntypedSurface& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Kept beside the base's provider, whose interface does not expose the concrete stored type;
    // getData returns a reference into this object.
    std::shared_ptr<vantorel::UntypedSurface> m_data;
};

} // namespace Dom
} // namespace Model

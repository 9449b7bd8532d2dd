/*
 * Declares a surface that differs from its base only in its type name and in typed access to its
 * stored tooth.
 */
#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/WaxUpTooth.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A wax-up tooth.
class MODEL_EXPORT WaxUpTooth : public Surface
{
    Q_OBJECT

public:
    explicit WaxUpTooth(std::shared_ptr<vantorel::WaxUpTooth> data);
    ~WaxUpTooth() override;

    const vantorel::WaxUpTooth& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

private:
    // Shared ownership keeps the reference returned by getData valid while this surface lives.
    std::shared_ptr<vantorel::WaxUpTooth> m_data;
};

} // namespace Dom
} // namespace Model

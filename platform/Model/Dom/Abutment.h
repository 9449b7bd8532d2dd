#pragma once

#include "Model/Dom/Surface.h"
#include "ModelExport.h"
#include "ProjectSchema/Abutment.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <memory>

namespace Model {
namespace Dom {

class Implant;

// An abutment mounted on an implant: it follows the implant's movements, and the implant stores its id.
//
// Threads: setImplant may be called on loading's pool threads; otherwise as for every surface.
class MODEL_EXPORT Abutment : public Surface
{
    Q_OBJECT

public:
    explicit Abutment(std::shared_ptr<vantorel::Abutment> data);
    ~Abutment() override;

    const vantorel::Abutment& getData() const { return *m_data; }
    const std::string& getTypeName() const override;

    // True when the abutment was chosen from the library (it has a library id).
    bool isSpecified() const;
    QString getManufacturer() const;
    QString getProductLine() const;
    QString getProductNumber() const;

    std::shared_ptr<Implant> getImplant() const;
    // Links abutment and implant both ways; null unlinks the current implant (which then has no abutment id).
    void setImplant(const std::shared_ptr<Implant>& implant);

private:
    std::shared_ptr<vantorel::Abutment> m_data;
    std::weak_ptr<Implant> m_implant;
    QMetaObject::Connection m_implantConnection;
};

} // namespace Dom
} // namespace Model

/*
 * Declares a screw that also knows its abutment. The link is changed from the abutment's side,
 * through setImplant, which calls the private link methods here.
 */
#pragma once

#include "Model/Dom/Screw.h"
#include "ModelExport.h"
#include "ProjectSchema/Implant.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

class Abutment;

// A planned implant, with its abutment when it has one.
class MODEL_EXPORT Implant : public Screw
{
    Q_OBJECT

public:
    explicit Implant(std::shared_ptr<vantorel::Implant> data);
    ~Implant() override;

    const vantorel::Implant& getData() const { return *m_data; }
    const std::string& getTypeName() const override;
    const vantorel::ScrewParametricModel& getScrewData() const override { return m_data->ScrewParametricModel; }
    const vantorel::ImplantLibraryModel& getLibraryModel() const override { return m_data->ImplantLibraryModel; }

    std::shared_ptr<Abutment> getAbutment() const;

protected:
    void setRestorativeSpaceId(const vantorel::Uuid& id) override;

private:
    // Gives Abutment access to the two methods below; calling them from elsewhere would change one
    // side of the link without the other.
    friend class Abutment;
    void linkAbutment(const std::shared_ptr<Abutment>& abutment, const vantorel::Uuid& id);
    void unlinkAbutment(const Abutment* abutment);

    std::shared_ptr<vantorel::Implant> m_data;
    // Weak, as is the abutment's pointer back, so the pair does not keep each other alive.
    std::weak_ptr<Abutment> m_abutment;
};

} // namespace Dom
} // namespace Model

/*
 * Declares a screw whose parametric model and library model come straight from a stored fixation,
 * so code that knows only the screw base can read them.
 */
#pragma once

#include "Model/Dom/Screw.h"
#include "ModelExport.h"
#include "ProjectSchema/Fixation.h"

#include <QObject>

#include <memory>

namespace Model {
namespace Dom {

// A fixation screw of the surgical guide.
class MODEL_EXPORT FixationScrew : public Screw
{
    Q_OBJECT

public:
    explicit FixationScrew(std::shared_ptr<vantorel::Fixation> data);
    ~FixationScrew() override;

    const vantorel::Fixation& getData() const { return *m_data; }
    const std::string& getTypeName() const override;
    // Returns a reference into the stored record, without a copy or a lock; it must not outlive
    // that record.
    const vantorel::ScrewParametricModel& getScrewData() const override { return m_data->ScrewParametricModel; }
    const vantorel::ImplantLibraryModel& getLibraryModel() const override { return m_data->ImplantLibraryModel; }

protected:
    void setRestorativeSpaceId(const vantorel::Uuid& id) override;

private:
    std::shared_ptr<vantorel::Fixation> m_data;
};

} // namespace Dom
} // namespace Model
